// Throughput of the free format and of the node-record writing of the
// grid-save file.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fields/byte_source.h"
#include "fields/field_reader.h"
#include "fields/free_format.h"
#include "fields/number_grammar.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"

namespace kartovan {
namespace {

// Values like the estimates of a grid: a few hundred to a few thousand,
// with all seven digits in use.
std::vector<Real> gridValues(std::size_t count) {
  std::mt19937 random(42);
  std::uniform_real_distribution<float> value(-500.0f, 4000.0f);
  std::vector<Real> values(count);
  for (Real& v : values) v = value(random);
  return values;
}

// Every exponent range: uniform over the bit patterns of finite floats.
std::vector<Real> anyValues(std::size_t count) {
  std::mt19937 random(43);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFF);
  std::vector<Real> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    values[i] = std::bit_cast<float>(bits(random));
    if (i % 2 == 1) values[i] = -values[i];
  }
  return values;
}

void formatFreeOver(benchmark::State& state, const std::vector<Real>& values) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatFree(values[i]));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FormatFreeGridValues(benchmark::State& state) { formatFreeOver(state, gridValues(1 << 16)); }
BENCHMARK(BM_FormatFreeGridValues);

void BM_FormatFreeAnyExponent(benchmark::State& state) { formatFreeOver(state, anyValues(1 << 16)); }
BENCHMARK(BM_FormatFreeAnyExponent);

// A million node records "value,count\r\n" as the grid-save writer's
// workers build them, into room for every record. The argument: 0 for
// counts of 0 to 31, otherwise that count at every node (a radius that
// holds every point).
void BM_MillionNodeRecords(benchmark::State& state) {
  constexpr std::size_t kNodes = 1000000;
  const auto everyCount = static_cast<Integer>(state.range(0));
  const std::vector<Real> values = gridValues(kNodes);
  std::vector<char> out(kNodes * kNodeRecordLineRoom);
  std::size_t size = 0;
  for (auto _ : state) {
    char* end = out.data();
    for (std::size_t i = 0; i < kNodes; ++i) {
      const Integer count = everyCount != 0 ? everyCount : static_cast<Integer>(i % 32);
      end = putNodeRecordLine(end, NodeRecord{values[i], count});
    }
    size = static_cast<std::size_t>(end - out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kNodes));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_MillionNodeRecords)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// Reading the numbers back, as the contouring passes do for every panel.
void BM_ScanRecordNumbers(benchmark::State& state) {
  const std::vector<Real> values = gridValues(1 << 16);
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (Real v : values) texts.push_back(formatRecordNumber(v));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scanNumber(texts[i]).value);
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanRecordNumbers);

// Node records read back through the file fields, as every map panel reads
// its grid-save file.
void BM_ReadNodeRecords(benchmark::State& state) {
  const std::vector<Real> values = gridValues(1 << 16);
  std::string file;
  for (std::size_t i = 0; i < values.size(); ++i) {
    appendNodeRecord(file, NodeRecord{values[i], static_cast<Integer>(i % 32)});
    file += "\r\n";
  }
  for (auto _ : state) {
    MemorySource source(file);
    FieldReader reader(source);
    NodeRecordReader nodes(reader);
    Real sum = 0;
    while (!reader.atEnd()) sum += nodes.read().value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ReadNodeRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kartovan
