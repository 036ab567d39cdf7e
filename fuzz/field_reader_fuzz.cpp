// File fields over arbitrary bytes. The first two bytes choose a sequence
// of reads (numbers, integers, texts, the end tests and the header lines);
// the rest is the file. Every read must move forward or take one of the
// empty lines the end-of-data test passed, fail only with input past end
// (62) or overflow (6), never look past the first 0x1A or further ahead than
// a bounded window, and give fields as the file rules describe them.
#include <cstdint>
#include <string>

#include "fields/byte_source.h"
#include "fields/field_reader.h"
#include "fuzz_check.h"

namespace kartovan::fuzz {
namespace {

// A memory source that tells how far the reader has moved and looked.
class WatchedSource : public ByteSource {
 public:
  explicit WatchedSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int peek(std::size_t offset) override {
    FUZZ_CHECK(position_ + offset <= bytes_.size());  // no look beyond the physical end
    FUZZ_CHECK(offset <= FieldReader::kLongestHeaderLine + 2);  // nothing passed is held
    const std::size_t at = position_ + offset;
    return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : -1;
  }
  void advance(std::size_t count) override {
    position_ += count;
    FUZZ_CHECK(position_ <= bytes_.size());
  }
  std::size_t position() const { return position_; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

enum class Read { kNumber, kInteger, kText, kAtEnd, kAtEndOfData, kHeaderLines };
constexpr std::uint32_t kReadKinds = 6;

bool isBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

// The line ends in bytes[from, to): CR LF, CR and LF each count once.
std::size_t lineEndsIn(const std::string& bytes, std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t at = from; at < to; ++at) {
    if (bytes[at] == '\n' && !(at > from && bytes[at - 1] == '\r')) ++count;
    if (bytes[at] == '\r') ++count;
  }
  return count;
}

}  // namespace
}  // namespace kartovan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  using namespace kartovan::fuzz;
  if (size < 2) return 0;
  // A small generator of read kinds, seeded by the first two bytes.
  std::uint32_t choice = static_cast<std::uint32_t>(data[0]) << 8 | data[1];
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t endMark = std::min(bytes.find('\x1A'), bytes.size());

  WatchedSource source(bytes);
  FieldReader reader(source);
  // Empty lines the end-of-data test passed, still to be read as fields.
  std::size_t emptyFieldsAhead = 0;
  for (;;) {
    choice = choice * 1103515245u + 12345u;
    const auto read = static_cast<Read>((choice >> 16) % kReadKinds);
    std::size_t before = source.position();
    const bool atEndBefore = reader.atEnd();
    if (before == 0 && bytes.rfind("\xEF\xBB\xBF", 0) == 0) before = source.position();  // the mark passed
    FUZZ_CHECK(atEndBefore == (before >= endMark && emptyFieldsAhead == 0));
    try {
      switch (read) {
        case Read::kNumber: {
          const NumericField field = reader.readNumericField();
          FUZZ_CHECK(isProgramReal(field.value));
          if (field.missing) FUZZ_CHECK(field.value == 0);
          break;
        }
        case Read::kInteger:
          reader.readInteger();
          break;
        case Read::kText: {
          const std::string text = reader.readText();
          FUZZ_CHECK(text.size() <= 255);
          FUZZ_CHECK(text.find('\x1A') == std::string::npos);
          break;
        }
        case Read::kAtEnd:
          reader.atEnd();
          FUZZ_CHECK(source.position() == before);
          continue;
        case Read::kAtEndOfData: {
          const bool noData = reader.atEndOfData();
          const std::size_t after = source.position();
          FUZZ_CHECK(after >= before && after <= endMark);
          for (std::size_t at = before; at < after; ++at) FUZZ_CHECK(isBlankOrLineEnd(bytes[at]));
          emptyFieldsAhead += lineEndsIn(bytes, before, after);
          if (atEndBefore) FUZZ_CHECK(noData);
          FUZZ_CHECK(noData == (after == endMark));
          if (!noData) FUZZ_CHECK(!isBlankOrLineEnd(bytes[after]));
          continue;
        }
        case Read::kHeaderLines: {
          const int lines = reader.skipHeaderLines();
          const std::size_t after = source.position();
          FUZZ_CHECK(after >= before && after <= endMark);
          FUZZ_CHECK((lines == 0) == (after == before));
          if (emptyFieldsAhead > 0) FUZZ_CHECK(lines == 0);
          // Whole lines are passed: the last byte passed ends a line or the file.
          if (lines > 0) FUZZ_CHECK(after == endMark || bytes[after - 1] == '\n' || bytes[after - 1] == '\r');
          continue;
        }
      }
      FUZZ_CHECK(!atEndBefore);  // a field at the end is input past end
      if (source.position() == before) {
        FUZZ_CHECK(emptyFieldsAhead > 0);  // a field can be empty only as a passed empty line
        --emptyFieldsAhead;
      } else {
        FUZZ_CHECK(emptyFieldsAhead == 0);
      }
      FUZZ_CHECK(source.position() <= endMark);
    } catch (const ProgramError& error) {
      if (error.code() == error_code::kInputPastEnd) {
        FUZZ_CHECK(reader.atEnd());
        return 0;
      }
      FUZZ_CHECK(error.code() == error_code::kOverflow);
      FUZZ_CHECK(read != Read::kText);
      FUZZ_CHECK(source.position() <= endMark);
      FUZZ_CHECK(source.position() > before);  // the overflowing field is passed
    }
  }
}
