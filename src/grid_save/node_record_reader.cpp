#include "grid_save/node_record_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace kartovan {

static_assert(kPlainBlockWindow <= FieldReader::kLongestLook && kPlainRecordWindow <= FieldReader::kLongestLook);

NodeRecord NodeRecordReader::readFields() {
  NodeRecord node;
  node.value = fields_.readNumber();
  node.count = fields_.readInteger();
  return node;
}

Real NodeRecordReader::plainReal(const char* bytes, const PlainRecord& record) {
  if (record.mantissaEnd == record.comma) return plainRecordReal(bytes, record);  // no exponent
  const std::string_view realText(bytes, record.comma);
  if (realText == std::string_view(lastRealText_, lastRealLength_)) return lastReal_;
  lastReal_ = plainRecordReal(bytes, record);
  std::memcpy(lastRealText_, realText.data(), realText.size());
  lastRealLength_ = realText.size();
  return lastReal_;
}

std::size_t NodeRecordReader::readPlain(std::size_t count, Real* numbers, Integer* integers, std::uint32_t* lengths) {
  if (count == 0) return 0;
  const std::string_view bytes = fields_.look(kPlainRecordWindow);
  if (bytes.empty()) return 0;
  // The records after the first are read while their window lies within
  // the bytes held, so that only the first may make the source read. All
  // are recognized first, then converted: the conversions do not wait for
  // one another.
  std::size_t at = 0;
  std::size_t read = 0;
  PlainRecord* const records = plainRecords_;
  std::uint32_t* const starts = plainStarts_;
  count = std::min(count, kPlainAtOnce);
  while (read < count && bytes.size() - at >= kPlainRecordWindow) {
    // Records of the shape of the one before are plain without a second
    // look at their form.
    PlainRecord plain;
    if (plainShape_.matches(bytes.data() + at)) {
      plain = plainShape_.record();
    } else {
      plain = recognizePlainRecord(bytes.data() + at);
      if (plain.length == 0) break;
      plainShape_ = PlainShape(bytes.data() + at, plain);
    }
    records[read] = plain;
    starts[read] = static_cast<std::uint32_t>(at);
    at += plain.length;
    ++read;
  }
  for (std::size_t i = 0; i < read; ++i) {
    const char* const record = bytes.data() + starts[i];
    numbers[i] = plainReal(record, records[i]);
    integers[i] = plainRecordInteger(record, records[i]);
    lengths[i] = static_cast<std::uint32_t>(records[i].length);
  }
  if (at > 0) fields_.pass(at);
  return read;
}

std::size_t NodeRecordReader::skipPlain(std::size_t count) {
  std::size_t skipped = 0;
  while (skipped < count) {
    const std::string_view bytes = fields_.look(kPlainBlockWindow);
    if (bytes.empty()) break;
    const char* const first = bytes.data();
    const char* const end = first + bytes.size();
    const char* at = first;
    bool other = false;  // a record in another form ends the passing
    // Blocks of records while a block's window stays within the bytes
    // held, then records one by one while a record's window does.
    while (skipped < count && end - at >= static_cast<std::ptrdiff_t>(kPlainBlockWindow)) {
      std::size_t length = 0;
      const std::size_t records = recognizePlainBlock(kernel_, at, count - skipped, length);
      if (records == 0) break;
      at += length;
      skipped += records;
    }
    while (skipped < count && end - at >= static_cast<std::ptrdiff_t>(kPlainRecordWindow)) {
      const PlainRecord record = recognizePlainRecord(at);
      if (record.length == 0) {
        other = true;
        break;
      }
      at += record.length;
      ++skipped;
      // Back to blocks as soon as the block test may pass again.
      if (end - at >= static_cast<std::ptrdiff_t>(kPlainBlockWindow)) {
        std::size_t length = 0;
        const std::size_t records = recognizePlainBlock(kernel_, at, count - skipped, length);
        at += length;
        skipped += records;
      }
    }
    fields_.pass(static_cast<std::size_t>(at - first));
    if (other || at == first) break;
  }
  return skipped;
}

bool NodeRecordReader::pass(int& left) {
  while (left > 0) {
    left -= static_cast<int>(skipPlain(static_cast<std::size_t>(left)));
    if (left == 0) break;
    if (fields_.atEnd()) return false;
    read();
    --left;
  }
  return true;
}

}  // namespace kartovan
