// Record form: texts in double quotes, numbers in free format without the
// sign blank, fields separated by "," and the record ended by the line end.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "fields/real.h"

namespace kartovan {

class OutputChannel;

using RecordField = std::variant<std::string, Integer, Real>;

// The fields of one record without its line end.
std::string formatRecordFields(std::span<const RecordField> fields);

// Writes the fields on `channel` (no fit test, no zones) and its line end.
void writeRecord(OutputChannel& channel, std::span<const RecordField> fields);

}  // namespace kartovan
