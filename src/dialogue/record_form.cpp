/*
 * Builds the whole record as one string before any of it reaches the channel, choosing each
 * field's form by the type its variant holds.
 */
#include "dialogue/record_form.h"

#include "dialogue/output_channel.h"
#include "fields/free_format.h"

namespace kartovan {

std::string formatRecordFields(std::span<const RecordField> fields) {
  std::string record;
  bool first = true;
  for (const RecordField& field : fields) {
    if (!first) record += ',';
    first = false;
    if (const auto* text = std::get_if<std::string>(&field)) {
      // The text goes between quotes as it is; a quote inside is not escaped.
      record += '"';
      record += *text;
      record += '"';
    } else if (const auto* integer = std::get_if<Integer>(&field)) {
      appendRecordNumber(record, *integer);
    } else {
      appendRecordNumber(record, std::get<Real>(field));
    }
  }
  return record;
}

void writeRecord(OutputChannel& channel, std::span<const RecordField> fields) {
  // Skipping the fit test does not lift the width: on a channel with one, a long record is still
  // broken where the line fills.
  channel.printUnfitted(formatRecordFields(fields));
  channel.endLine();
}

}  // namespace kartovan
