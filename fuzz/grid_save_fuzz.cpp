// The grid-save reader over arbitrary bytes: the title and header, then
// node records to the end. Reading must fail only with input past end (62)
// or overflow (6), move forward with every record and give reals the
// program can hold. A header that reads is written back by the grid-save
// writer and read again: the title and the integers come back unchanged,
// the reals within the 7 significant digits of the record form, and the
// written file is closed with its end mark.
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/device_channel.h"
#include "fields/byte_source.h"
#include "fuzz_check.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"

namespace kartovan::fuzz {
namespace {

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  void close() override {}

 private:
  std::string& bytes_;
};

class CountingSource : public MemorySource {
 public:
  using MemorySource::MemorySource;
  void advance(std::size_t count) override {
    MemorySource::advance(count);
    position += count;
  }
  std::size_t position = 0;
};

bool isErrorOfReaders(const ProgramError& error) {
  return error.code() == error_code::kInputPastEnd || error.code() == error_code::kOverflow;
}

// Within the rounding of a 7-significant-digit text.
bool closeTo(Real written, Real read) {
  return std::fabs(static_cast<double>(written) - static_cast<double>(read)) <=
         std::fabs(static_cast<double>(written)) * 6e-7 + 1e-37;
}

Real field(const GridSaveHeader& h, int i) {
  const Real reals[] = {h.xMinimum,       h.xMaximum,     h.yMinimum,          h.yMaximum,
                        h.zMinimum,       h.zMaximum,     h.mapScale,          h.centralMeridian,
                        h.algorithmNumber, h.searchRadius, h.horizontalSpacing, h.verticalSpacing};
  return reals[i];
}
constexpr int kRealFields = 12;

void checkRoundTrip(const GridSaveTitleAndHeader& read) {
  const GridSaveHeader& h = read.header;
  for (int i = 0; i < kRealFields; ++i) FUZZ_CHECK(isProgramReal(field(h, i)));

  std::string written;
  {
    DeviceChannel channel(std::make_unique<StringSink>(written), DeviceChannel::Kind::kTextFile);
    writeGridSaveHeader(channel, read.title, h);
    channel.close();
  }
  FUZZ_CHECK(!written.empty() && written.back() == '\x1A');
  MemorySource source(written);
  FieldReader reader(source);
  GridSaveTitleAndHeader again;
  try {
    again = readGridSaveHeader(reader);
  } catch (const ProgramError& error) {
    // A real just below 2^127 is written with 7 digits that lie beyond it.
    bool nearTheTop = false;
    for (int i = 0; i < kRealFields; ++i) nearTheTop |= std::fabs(field(h, i)) >= 1.7014110e38f;
    FUZZ_CHECK(error.code() == error_code::kOverflow && nearTheTop);
    return;
  }
  FUZZ_CHECK(reader.atEnd());
  FUZZ_CHECK(again.title == titleForRecord(read.title));
  const GridSaveHeader& g = again.header;
  FUZZ_CHECK(g.projectionOption == h.projectionOption && g.rows == h.rows && g.columns == h.columns &&
             g.skipFactor == h.skipFactor && g.polynomialOrder == h.polynomialOrder);
  FUZZ_CHECK(g.reserved10 == 0 && g.reserved11 == 0 && g.reserved12 == 0 && g.reserved13 == 0 && g.reserved15 == 0);
  for (int i = 0; i < kRealFields; ++i) FUZZ_CHECK(closeTo(field(h, i), field(g, i)));
}

// The node records read by the node-record reader (plain records straight
// from the buffer, every second stretch of `stride` records only passed
// over) and by the general reader field by field: the same values, the same
// end, the same error.
void checkSameAsGeneralReader(const std::string& bytes, int stride) {
  MemorySource generalSource(bytes);
  MemorySource fastSource(bytes);
  FieldReader general(generalSource);
  FieldReader fast(fastSource);
  NodeRecordReader fastNodes(fast);
  int generalError = 0;
  int fastError = 0;
  try {
    readGridSaveHeader(general);
    readGridSaveHeader(fast);
  } catch (const ProgramError&) {
    return;
  }
  for (int stretch = 0;; ++stretch) {
    const bool passOver = stretch % 2 == 1;
    bool generalEnded = false;
    bool fastEnded = false;
    std::vector<std::pair<std::uint32_t, int>> generalRecords, fastRecords;
    try {
      for (int i = 0; i < stride && !generalEnded; ++i) {
        if (general.atEnd()) {
          generalEnded = true;
          break;
        }
        const Real value = general.readNumber();
        const Integer count = general.readInteger();
        if (!passOver) generalRecords.emplace_back(std::bit_cast<std::uint32_t>(value), count);
      }
    } catch (const ProgramError& error) {
      generalError = error.code();
    }
    try {
      if (passOver) {
        int left = stride;
        fastEnded = !fastNodes.pass(left);
      } else {
        for (int i = 0; i < stride; ++i) {
          if (fast.atEnd()) {
            fastEnded = true;
            break;
          }
          const NodeRecord node = fastNodes.read();
          fastRecords.emplace_back(std::bit_cast<std::uint32_t>(node.value), node.count);
        }
      }
    } catch (const ProgramError& error) {
      fastError = error.code();
    }
    FUZZ_CHECK(generalError == fastError && generalEnded == fastEnded && generalRecords == fastRecords);
    if (generalError != 0 || generalEnded) return;
  }
}

}  // namespace
}  // namespace kartovan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  using namespace kartovan::fuzz;
  CountingSource source(std::string(reinterpret_cast<const char*>(data), size));
  FieldReader reader(source);
  GridSaveTitleAndHeader header;
  try {
    header = readGridSaveHeader(reader);
  } catch (const ProgramError& error) {
    FUZZ_CHECK(isErrorOfReaders(error));
    return 0;
  }
  checkRoundTrip(header);

  NodeRecordReader nodes(reader);
  try {
    while (!reader.atEnd()) {
      const std::size_t before = source.position;
      const NodeRecord node = nodes.read();
      FUZZ_CHECK(isProgramReal(node.value));
      FUZZ_CHECK(source.position > before);
    }
  } catch (const ProgramError& error) {
    FUZZ_CHECK(isErrorOfReaders(error));
  }
  FUZZ_CHECK(source.position <= size);
  checkSameAsGeneralReader(std::string(reinterpret_cast<const char*>(data), size), size > 0 ? 1 + data[0] % 8 : 1);
  return 0;
}
