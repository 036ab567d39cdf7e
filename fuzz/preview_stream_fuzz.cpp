// The printer preview over arbitrary printer bytes, fed in pieces whose
// size the first byte chooses: the sheets come in order, each holding only
// its own marks, and together they are what the whole stream at once
// gives; every unknown sequence is the stream's own bytes at its offset,
// the reports in the stream's order.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "preview/epson_mx_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Paper paper = *paperNamed(data[0] & 0x10 ? "a4" : "fanfold");

  const Printout whole = printOnPaper(stream, paper);
  FUZZ_CHECK(whole.pageCount >= 1);
  std::size_t nextOffset = 0;
  for (const UnknownSequence& unknown : whole.unknown) {
    FUZZ_CHECK(!unknown.bytes.empty() && unknown.offset >= nextOffset);
    FUZZ_CHECK(stream.substr(unknown.offset, unknown.bytes.size()) == unknown.bytes);
    nextOffset = unknown.offset + unknown.bytes.size();
  }

  int nextPage = 0;
  std::size_t character = 0;
  std::size_t report = 0;
  EpsonMxPrinter printer(paper, [&](PrintedPage&& page) {
    FUZZ_CHECK(page.page == nextPage);
    ++nextPage;
    for (const StruckCharacter& c : page.characters) {
      FUZZ_CHECK(c.page == page.page && character < whole.characters.size());
      const StruckCharacter& w = whole.characters[character++];
      FUZZ_CHECK(c.character == w.character && c.left == w.left && c.top == w.top && c.width == w.width);
      FUZZ_CHECK(std::isfinite(c.left) && std::isfinite(c.top) && c.top >= 0);
    }
    for (const UnknownSequence& u : page.unknown) {
      FUZZ_CHECK(u.page == page.page && report < whole.unknown.size());
      const UnknownSequence& w = whole.unknown[report++];
      FUZZ_CHECK(u.offset == w.offset && u.bytes == w.bytes && u.top == w.top);
    }
  });
  for (std::size_t at = 0; at < stream.size(); at += piece) printer.feed(stream.substr(at, piece));
  FUZZ_CHECK(printer.finish() == whole.pageCount);
  FUZZ_CHECK(nextPage == whole.pageCount);
  FUZZ_CHECK(character == whole.characters.size() && report == whole.unknown.size());
  return 0;
}
