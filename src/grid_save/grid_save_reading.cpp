#include "grid_save/grid_save_reading.h"

#include <cmath>
#include <cstdio>

#include "fields/field_reader.h"
#include "fields/program_error.h"
#include "grid_save/node_record_reader.h"
#include "grid_save/row_layout.h"

namespace kartovan {

namespace {

constexpr int kEndOfFileMark = 0x1A;
// The fewest bytes a node record takes: each of its two fields ends at a
// separator (the last one may end at the end of the file).
constexpr std::uint64_t kLeastRecordBytes = 2;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

void checkHeader(const GridSaveHeader& h) {
  if (h.columns < 2 || h.rows < 2) throw GridSaveDamage("the grid has fewer than 2 rows or columns");
  if (h.skipFactor < 1 || h.skipFactor > h.columns) {
    throw GridSaveDamage("the grid's column skip factor " + std::to_string(h.skipFactor) +
                         " is not from 1 to its " + std::to_string(h.columns) + " columns");
  }
  const auto checkRange = [](char axis, Real minimum, Real maximum) {
    const double increment = (static_cast<double>(maximum) - minimum);
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum) || !std::isfinite(increment) ||
        std::fabs(increment) > 1e30) {
      throw GridSaveDamage(std::string("the grid's ") + axis + " extent " + number(minimum) + " to " +
                           number(maximum) + " is no range of map units");
    }
  };
  checkRange('X', h.xMinimum, h.xMaximum);
  checkRange('Y', h.yMinimum, h.yMaximum);
}

// Spaces and tabs from `offset` on; the first other byte.
int nextNonBlank(ByteSource& source, std::size_t& offset) {
  for (;; ++offset) {
    const int c = source.peek(offset);
    if (c != ' ' && c != '\t') return c;
  }
}

// Whether a number of the number grammar may begin with `c`.
bool beginsNumber(int c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '&'; }

// Before each field of a node record: the file must go on, and not with an
// empty field (a blank line, a comma ending a line) or a text (NaN, a
// word), which the dialogue's reading takes as a 0.
void checkFieldStart(ByteSource& source, long record) {
  std::size_t offset = 0;
  const int c = nextNonBlank(source, offset);
  if (c < 0 || c == kEndOfFileMark) throw GridSaveDamage("the grid-save file ends before its last node record");
  if (c == '\r' || c == '\n') {
    throw GridSaveDamage("node record " + std::to_string(record) +
                         " has an empty field (a blank line, or a comma ending a line), which reads as 0");
  }
  if (!beginsNumber(c)) {
    throw GridSaveDamage("node record " + std::to_string(record) + " has a field that is no number, which reads as 0");
  }
}

}  // namespace

void readGridSave(ByteSource& source, std::optional<std::uint64_t> fileSize,
                  const std::function<void(const GridSaveTitleAndHeader&)>& header, const NodeRecordVisitor& node) {
  FieldReader reader(source);
  if (reader.atEnd()) throw GridSaveDamage("the grid-save file is empty");
  GridSaveTitleAndHeader saved;
  try {
    saved = readGridSaveHeader(reader);
  } catch (const ProgramError& error) {
    if (error.code() == error_code::kInputPastEnd) throw GridSaveDamage("the grid-save file ends inside its header");
    throw;
  }
  const GridSaveHeader& h = saved.header;
  checkHeader(h);
  const long perRow = nodesOnColumns(h.columns, h.skipFactor);
  const std::uint64_t records = static_cast<std::uint64_t>(perRow) * static_cast<std::uint64_t>(h.rows);
  if (fileSize && records * kLeastRecordBytes > *fileSize + 1) {
    throw GridSaveDamage("its header asks for " + std::to_string(h.rows) + " rows of " + std::to_string(perRow) +
                         " node records, more than the file's " + std::to_string(*fileSize) + " bytes can hold");
  }
  header(saved);
  // A signal ends the loop in the source's reads, every 64 KiB of a file.
  NodeRecordReader nodes(reader);
  long record = 1;
  for (int row = 0; row < h.rows; ++row) {
    for (int index = 0; index < perRow; ++index, ++record) {
      checkFieldStart(source, record);
      NodeRecord value;
      if (!nodes.readPlain(value.value, value.count)) {
        value.value = reader.readNumber();
        checkFieldStart(source, record);
        value.count = reader.readInteger();
      }
      node(row, index, value);
    }
  }
  // Only the end mark follows the last node record. Any other file of
  // numbers (a control point file named by mistake) would read as some
  // small grid.
  if (!reader.atEndOfData()) {
    throw GridSaveDamage("the file goes on after the last node record of " + std::to_string(h.rows) + " rows and " +
                         std::to_string(h.columns) + " columns: it is no grid-save file");
  }
}

std::string oneValueNote(const std::string& value) { return "Z is " + value + " at every node"; }

std::string oneValueNote(Real value) { return oneValueNote(number(value)); }

std::string headerOneValueNote(const std::string& value, bool nodesVary) {
  return "the header's Z range is the single value " + value + (nodesVary ? ", though the nodes vary" : "");
}

std::string headerOneValueNote(Real value, bool nodesVary) { return headerOneValueNote(number(value), nodesVary); }

bool nodeDiffers(const NodeRecord& record, Real value) {
  return record.count != 0 && !(std::fabs(record.value - value) <= 1e-5F * std::fabs(value));
}

}  // namespace kartovan
