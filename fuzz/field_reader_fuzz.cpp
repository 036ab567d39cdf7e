// File fields over arbitrary bytes. The first two bytes choose a sequence
// of reads (numbers, integers, texts and the end tests); the rest is the
// file. Every read must move forward or fail, fail only with input past end
// (62) or overflow (6), never look past the first 0x1A, and give fields as
// the file rules describe them.
#include <cstdint>
#include <string>

#include "dialogue/byte_source.h"
#include "dialogue/field_reader.h"
#include "fuzz_check.h"

namespace kartovan::fuzz {
namespace {

// A memory source that tells how far the reader has moved and looked.
class WatchedSource : public ByteSource {
 public:
  explicit WatchedSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int peek(std::size_t offset) override {
    FUZZ_CHECK(position_ + offset <= bytes_.size());  // no look beyond the physical end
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

enum class Read { kNumber, kInteger, kText, kAtEnd, kAtEndOfData };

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
  for (;;) {
    choice = choice * 1103515245u + 12345u;
    const auto read = static_cast<Read>((choice >> 16) % 5);
    const std::size_t before = source.position();
    const bool atEndBefore = reader.atEnd();
    FUZZ_CHECK(atEndBefore == (before >= endMark));
    try {
      switch (read) {
        case Read::kNumber:
          FUZZ_CHECK(isProgramReal(reader.readNumber()));
          break;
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
          FUZZ_CHECK(source.position() == before);
          if (atEndBefore) FUZZ_CHECK(noData);
          if (noData) {
            for (std::size_t at = before; at < endMark; ++at) {
              FUZZ_CHECK(bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n' ||
                         bytes[at] == '\0');
            }
          }
          continue;
        }
      }
      FUZZ_CHECK(!atEndBefore);  // a field at the end is input past end
      FUZZ_CHECK(source.position() > before);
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
