// The grid-save file: a title record, a 22-field header record and one node
// record (value, count) per computed node, rows from the top, in record
// form, ended by the byte 0x1A. The writer streams records as nodes are
// computed; the reader streams them back. See docs/grid_save_format.md.
#pragma once

#include <cstddef>
#include <string>

#include <string_view>

#include "fields/field_reader.h"
#include "fields/free_format.h"
#include "fields/real.h"
#include "grid_save/grid_save_header.h"
#include "grid_save/node_record.h"

namespace kartovan {

// The title as it is written in the title record: a double quote would end
// the title early for every reader, so each one becomes an apostrophe; the
// end mark 0x1A would end the whole file there, so each one becomes a blank.
std::string titleForRecord(const std::string& title);

// The texts of the title record and of the header record, without their
// line ends.
std::string titleRecord(const std::string& title);
std::string headerRecord(const GridSaveHeader& header);
// Room for a value, the comma and a count.
inline constexpr std::size_t kNodeRecordRoom = 2 * kRecordNumberRoom + 1;
// The text of a node record, without its line end, put into `text`.
std::string_view nodeRecordText(NodeRecord node, char (&text)[kNodeRecordRoom]);

// Writes the title record and the header record on a channel of whole
// lines (writeLine, as the device channel of a file has it).
template <typename LineChannel>
void writeGridSaveHeader(LineChannel& channel, const std::string& title, const GridSaveHeader& header) {
  channel.writeLine(titleRecord(title));
  channel.writeLine(headerRecord(header));
}
// Writes one node record.
template <typename LineChannel>
void writeNodeRecord(LineChannel& channel, NodeRecord node) {
  char text[kNodeRecordRoom];
  channel.writeLine(nodeRecordText(node, text));
}
// Appends the text of a node record, without its line end, to `out`: the
// text writeNodeRecord writes.
void appendNodeRecord(std::string& out, NodeRecord node);
// Room for a node record with its line end.
inline constexpr std::size_t kNodeRecordLineRoom = 2 * kRecordNumberRoom + 3;
// Writes the node record and its line end at `out`, which has room for
// kNodeRecordLineRoom bytes, and returns the end: the bytes writeNodeRecord
// writes.
char* putNodeRecordLine(char* out, NodeRecord node);

struct GridSaveTitleAndHeader {
  std::string title;
  GridSaveHeader header;
};

// Reads the title and the 22 header fields as one stream of 23 file fields.
// Error 62 when the file ends first.
GridSaveTitleAndHeader readGridSaveHeader(FieldReader& reader);
// The node records that follow: grid_save/node_record_reader.h.

// The node spacing, which the file does not store: X increment =
// (X-maximum - X-minimum) / (columns - 1) and Y increment = (Y-maximum -
// Y-minimum) / (rows - 1), in single precision as the gridding computed
// them. Error 11 for a single column or row, error 6 on overflow.
Real xIncrementOf(const GridSaveHeader& header);
Real yIncrementOf(const GridSaveHeader& header);

}  // namespace kartovan
