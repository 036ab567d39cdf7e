/*
 * Builds the title, header and node records of a grid as text, reads a title and header back, and
 * works out the node spacing. Both forms of a node record, with and without its line end, come
 * from one helper, so their bytes agree. The header is written and read strictly by position, so
 * headerRecord and readGridSaveHeader must keep the fields in one order.
 */
#include "grid_save/grid_save.h"

#include <algorithm>
#include <string_view>

#include "fields/checked_real.h"
#include "fields/free_format.h"

namespace kartovan {

std::string titleForRecord(const std::string& title) {
  std::string text = title;
  std::replace(text.begin(), text.end(), '"', '\'');
  std::replace(text.begin(), text.end(), '\x1A', ' ');
  return text;
}

std::string titleRecord(const std::string& title) {
  std::string record = "\"";
  // The title's own double quotes are gone by now, so the two added here are the only ones in the
  // record.
  record += titleForRecord(title);
  record += '"';
  return record;
}

std::string headerRecord(const GridSaveHeader& header) {
  std::string line;
  // The comma goes before a value, and an empty line marks the first field, so the record has no
  // comma at either end.
  const auto real = [&line](Real value) {
    if (!line.empty()) line += ',';
    appendRecordNumber(line, value);
  };
  const auto integer = [&line](Integer value) {
    if (!line.empty()) line += ',';
    appendRecordNumber(line, value);
  };
  real(header.xMinimum);
  real(header.xMaximum);
  real(header.yMinimum);
  real(header.yMaximum);
  real(header.zMinimum);
  real(header.zMaximum);
  real(header.mapScale);
  integer(header.projectionOption);
  real(header.centralMeridian);
  // Fields 10 to 13 are written as integer zeros.
  for (int i = 0; i < 4; ++i) integer(0);
  integer(header.rows);
  // Field 15 is written as 0 whatever reserved15 holds, which keeps columns in field 16.
  integer(0);
  integer(header.columns);
  integer(header.skipFactor);
  real(header.algorithmNumber);
  real(header.searchRadius);
  integer(header.polynomialOrder);
  real(header.horizontalSpacing);
  real(header.verticalSpacing);
  return line;
}

namespace {

// The two extra bytes are the carriage return and line feed that putNodeRecordLine adds.
static_assert(kNodeRecordLineRoom >= kNodeRecordRoom + 2);

char* putNodeRecord(char* out, NodeRecord node) {
  char* end = putRecordNumber(out, node.value);
  *end++ = ',';
  return putRecordNumber(end, node.count);
}

}  // namespace

std::string_view nodeRecordText(NodeRecord node, char (&text)[kNodeRecordRoom]) {
  // The view points into the caller's array and is good only while that array lives.
  return std::string_view(text, static_cast<std::size_t>(putNodeRecord(text, node) - text));
}

char* putNodeRecordLine(char* out, NodeRecord node) {
  char* end = putNodeRecord(out, node);
  *end++ = '\r';
  *end++ = '\n';
  return end;
}

void appendNodeRecord(std::string& out, NodeRecord node) {
  char text[kNodeRecordRoom];
  out.append(nodeRecordText(node, text));
}

GridSaveTitleAndHeader readGridSaveHeader(FieldReader& reader) {
  GridSaveTitleAndHeader result;
  GridSaveHeader& h = result.header;
  result.title = reader.readText();
  h.xMinimum = reader.readNumber();
  h.xMaximum = reader.readNumber();
  h.yMinimum = reader.readNumber();
  h.yMaximum = reader.readNumber();
  h.zMinimum = reader.readNumber();
  h.zMaximum = reader.readNumber();
  h.mapScale = reader.readNumber();
  h.projectionOption = reader.readInteger();
  h.centralMeridian = reader.readNumber();
  // The reserved fields must be read to be passed over: leaving one out would shift rows and every
  // later field by one.
  h.reserved10 = reader.readNumber();
  h.reserved11 = reader.readNumber();
  h.reserved12 = reader.readNumber();
  h.reserved13 = reader.readNumber();
  h.rows = reader.readInteger();
  h.reserved15 = reader.readInteger();
  h.columns = reader.readInteger();
  h.skipFactor = reader.readInteger();
  h.algorithmNumber = reader.readNumber();
  h.searchRadius = reader.readNumber();
  h.polynomialOrder = reader.readInteger();
  h.horizontalSpacing = reader.readNumber();
  h.verticalSpacing = reader.readNumber();
  return result;
}

Real xIncrementOf(const GridSaveHeader& header) {
  // 60 columns have 59 gaps, so an X extent of 0 to 100 gives 100 / 59, about 1.694915.
  return checkedQuotient(checkedReal(header.xMaximum - header.xMinimum), static_cast<Real>(header.columns - 1));
}

Real yIncrementOf(const GridSaveHeader& header) {
  return checkedQuotient(checkedReal(header.yMaximum - header.yMinimum), static_cast<Real>(header.rows - 1));
}

}  // namespace kartovan
