// Reading node records of a grid-save file: the general field reader, the
// plain-record path of the node-record reader, and passing over records
// unread as a map panel passes over the columns of other panels. A million
// records as the writer gives them, from memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "fields/byte_source.h"
#include "fields/field_reader.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"

namespace kartovan {
namespace {

constexpr std::size_t kRecords = 1000000;

// Values like the estimates of a grid with all seven digits in use and
// counts of a few hundred, every hundredth node undefined.
const std::string& recordBytes() {
  static const std::string bytes = [] {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(-50.0f, 400.0f);
    std::uniform_int_distribution<int> count(1, 999);
    std::string text;
    for (std::size_t i = 0; i < kRecords; ++i) {
      const NodeRecord node = i % 100 == 99 ? NodeRecord{kUndefinedNodeValue, 0}
                                            : NodeRecord{value(random), static_cast<Integer>(count(random))};
      appendNodeRecord(text, node);
      text += "\r\n";
    }
    text += '\x1A';
    return text;
  }();
  return bytes;
}

// Argument: 0 the general reader's two fields, 1 the node-record reader.
void BM_ReadNodeRecords(benchmark::State& state) {
  for (auto _ : state) {
    MemorySource source(recordBytes());
    FieldReader reader(source);
    NodeRecordReader nodes(reader);
    for (std::size_t i = 0; i < kRecords; ++i) {
      if (state.range(0) == 0) {
        benchmark::DoNotOptimize(reader.readNumber());
        benchmark::DoNotOptimize(reader.readInteger());
      } else {
        benchmark::DoNotOptimize(nodes.read());
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
  state.SetLabel(state.range(0) == 0 ? "general reader" : "node-record reader");
}
BENCHMARK(BM_ReadNodeRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Records passed over in stretches of 64, as a panel of 65 columns does.
void BM_SkipNodeRecords(benchmark::State& state) {
  constexpr std::size_t kStretch = 64;
  for (auto _ : state) {
    MemorySource source(recordBytes());
    FieldReader reader(source);
    NodeRecordReader nodes(reader);
    for (std::size_t passed = 0; passed + kStretch <= kRecords; passed += kStretch) {
      benchmark::DoNotOptimize(nodes.skipPlain(kStretch));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}
BENCHMARK(BM_SkipNodeRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartovan
