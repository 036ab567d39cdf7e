#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fields/program_error.h"
#include "platform/posix_file_system.h"
#include "support/scratch_directory.h"

namespace kartovan {
namespace {

// What reading node records gives: the records read (value bits and
// count), then how the reading ended (the file's end, or an error code).
struct Reading {
  std::vector<std::pair<std::uint32_t, int>> records;
  std::optional<int> error;
  bool ended = false;
  bool operator==(const Reading&) const = default;
};

std::string describe(const Reading& r) {
  std::ostringstream text;
  text << r.records.size() << " records";
  if (r.error) text << ", error " << *r.error;
  if (r.ended) text << ", ended";
  return text.str();
}

void add(Reading& reading, Real value, Integer count) {
  reading.records.emplace_back(std::bit_cast<std::uint32_t>(value), count);
}

// Reads with `step(reader, nodes, reading)` until it returns false at the
// end of the file, or an error ends the reading; `kernel` passes over runs.
template <typename Step>
Reading readUntilEnd(ByteSource& source, Step step, PlainBlockKernel kernel = fastestPlainBlockKernel()) {
  FieldReader reader(source);
  NodeRecordReader nodes(reader, kernel);
  Reading reading;
  try {
    while (step(reader, nodes, reading)) {
    }
    reading.ended = true;
  } catch (const ProgramError& error) {
    reading.error = error.code();
  }
  return reading;
}

// Reads like the contouring: the end test, then a record; every
// `readEvery`-th record is read with its values and the ones between are
// passed over (NodeRecordReader::pass) unless `general` (every record read field
// by field with readNumber and readInteger, the reference).
Reading readRecords(ByteSource& source, bool general, int readEvery,
                    PlainBlockKernel kernel = fastestPlainBlockKernel()) {
  const auto step = [&](FieldReader& reader, NodeRecordReader& nodes, Reading& reading) {
    int left = readEvery - 1;
    if (general) {
      for (; left > 0; --left) {
        if (reader.atEnd()) break;
        reader.readNumber();
        reader.readInteger();
      }
      if (left > 0 || reader.atEnd()) return false;
      const Real value = reader.readNumber();
      add(reading, value, reader.readInteger());
      return true;
    }
    if (!nodes.pass(left) || reader.atEnd()) return false;
    const NodeRecord node = nodes.read();
    add(reading, node.value, node.count);
    return true;
  };
  return readUntilEnd(source, step, kernel);
}

// Reads like the contouring's rows: up to `batch` plain records at once,
// then, where none was read, the end test and one record in any form.
Reading readRecordsInBatches(ByteSource& source, std::size_t batch) {
  std::vector<Real> values(batch);
  std::vector<Integer> counts(batch);
  std::vector<std::uint32_t> lengths(batch);
  return readUntilEnd(source, [&](FieldReader& reader, NodeRecordReader& nodes, Reading& reading) {
    const std::size_t read = nodes.readPlain(batch, values.data(), counts.data(), lengths.data());
    for (std::size_t i = 0; i < read; ++i) add(reading, values[i], counts[i]);
    if (read > 0) return true;
    if (reader.atEnd()) return false;
    const NodeRecord node = nodes.read();
    add(reading, node.value, node.count);
    return true;
  });
}

// The node-record reader, reading every record, passing over records and
// reading runs of plain records at once, gives what the general reader
// gives, errors included.
void expectSameAsGeneralReader(const std::string& bytes, const std::string& name) {
  for (std::size_t batch : {2, 65, 1000}) {
    MemorySource general(bytes);
    MemorySource fast(bytes);
    const Reading expected = readRecords(general, true, 1);
    const Reading actual = readRecordsInBatches(fast, batch);
    ASSERT_EQ(actual, expected) << name << ", " << batch << " records at once: " << describe(actual) << " instead of "
                                << describe(expected);
  }
  for (int readEvery : {1, 2, 7, 100}) {
    MemorySource general(bytes);
    const Reading expected = readRecords(general, true, readEvery);
    // Every block kernel passes over the records between.
    for (const PlainBlockKernel kernel :
         {PlainBlockKernel::kScalar, PlainBlockKernel::kSse2, PlainBlockKernel::kAvx2}) {
      if (!plainBlockKernelSupported(kernel) || (readEvery == 1 && kernel != fastestPlainBlockKernel())) continue;
      MemorySource fast(bytes);
      const Reading actual = readRecords(fast, false, readEvery, kernel);
      ASSERT_EQ(actual, expected) << name << ", every " << readEvery << "th record read, block kernel "
                                  << static_cast<int>(kernel) << ": " << describe(actual) << " instead of "
                                  << describe(expected);
    }
  }
}

// Node records as the writer writes them, of every kind of value.
std::string writtenRecords(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> grid(-500.0f, 4000.0f);
  std::uniform_int_distribution<std::uint32_t> bits(1, 0x7F7FFFFF);
  std::uniform_int_distribution<int> nodeCount(0, 1000);
  std::uniform_int_distribution<int> kind(0, 9);
  std::string text;
  for (int i = 0; i < count; ++i) {
    NodeRecord node{grid(random), static_cast<Integer>(nodeCount(random))};
    switch (kind(random)) {
      case 0:
        node = NodeRecord{kUndefinedNodeValue, 0};
        break;
      case 1:  // any exponent
        node.value = std::bit_cast<float>(bits(random)) * (i % 2 == 0 ? 1.0f : -1.0f);
        break;
      case 2:  // whole
        node.value = static_cast<Real>(static_cast<int>(node.value));
        break;
      case 3:  // small, with leading zeros after the point
        node.value *= 1e-6f;
        break;
      default:
        break;
    }
    appendNodeRecord(text, node);
    text += "\r\n";
  }
  return text;
}

TEST(NodeRecordReading, WrittenRecordsAreReadInThePlainFormAndAsTheGeneralReaderReadsThem) {
  const std::string records = writtenRecords(1, 5000);
  expectSameAsGeneralReader(records + "\x1A", "written records");
  expectSameAsGeneralReader(records + "\x1A" "garbage 1,2\r\n", "written records, bytes after the end mark");
  expectSameAsGeneralReader(records, "written records without the end mark");
  expectSameAsGeneralReader("\xEF\xBB\xBF" + records, "written records after a byte order mark");
  expectSameAsGeneralReader("\xEF\xBB" + records, "written records after part of a byte order mark");
  for (std::size_t cut : {records.size() - 1, records.size() - 2, records.size() - 5}) {
    expectSameAsGeneralReader(records.substr(0, cut), "written records cut short");
  }

  // The fast path is taken: every record of the writer's usual shapes is
  // plain (shorter than 17 bytes), and is passed over or read as such.
  std::string usual;
  for (const NodeRecord node : {NodeRecord{57.31245f, 4}, NodeRecord{kUndefinedNodeValue, 0}, NodeRecord{-0.25f, 1000},
                                NodeRecord{1234567, 12}, NodeRecord{0.0000001f, 3}, NodeRecord{1.5e37f, 1}}) {
    appendNodeRecord(usual, node);
    usual += "\r\n";
  }
  for (int repeat = 0; repeat < 5; ++repeat) usual += usual;
  MemorySource source(usual);
  FieldReader reader(source);
  NodeRecordReader nodes(reader);
  EXPECT_EQ(nodes.skipPlain(100), 100u);
  Real value = 0;
  Integer count = 0;
  int plain = 0;
  while (nodes.readPlain(value, count)) ++plain;
  EXPECT_EQ(plain, 6 * 32 - 100);
  EXPECT_TRUE(reader.atEnd());
}

TEST(NodeRecordReading, RecordsInEveryOtherFormAreReadAsTheGeneralReaderReadsThem) {
  // Each line between plain records: forms the plain path must leave to
  // the general reader (separators, other number forms, errors) and plain
  // ones at the edges of what it takes.
  const char* const lines[] = {
      "1,2\n",         "1,2\r",           "1,2",            "1 ,2\r\n",        "1, 2\r\n",       " 1,2\r\n",
      "1,2 \r\n",      "1\t,2\r\n",       "1,2,3\r\n",      "1\r\n2\r\n",      ",5\r\n",         "5,\r\n",
      ",\r\n",         "\r\n",            "1,9999\r\n",     "1,32767\r\n",     "1,32768\r\n",    "1,99999\r\n",
      "1,0001\r\n",    "1,-3\r\n",        "1,2.5\r\n",      "1,+2\r\n",        "9E+38,1\r\n",    "1E+38,1\r\n",
      "1.7E+38,1\r\n", "1.8E+38,1\r\n",   "17E+37,1\r\n",   "0.1E+39,1\r\n",   "1E-45,1\r\n",    "1E-50,1\r\n",
      "1e+32,0\r\n",   "1D+32,0\r\n",     "1E5,1\r\n",      "1E+5,1\r\n",      "1E+005,1\r\n",   "1E+,1\r\n",
      "1E,1\r\n",      "E+05,1\r\n",      "&HFFFF,1\r\n",   "&H10000,1\r\n",   "-0,1\r\n",       "-.5,1\r\n",
      "5.,1\r\n",      ".,1\r\n",         "-,1\r\n",        "1-2,3\r\n",       "1..2,3\r\n",     "1/2,3\r\n",
      "--5,1\r\n",     "+5,1\r\n",        "5%,1\r\n",       "123456789012345,1\r\n",          "1234567890123456,1\r\n",
      "12345678,1\r\n", "1.0000000,1\r\n", "0.00000001234,1\r\n",              "99999999999999999999,1\r\n",
      "-1.234567E-12,999\r\n",            "1,2\r\r\n",       "1,2\n\r\n",
      "\"1\",2\r\n",    "1,2\x1A\r\n",     "1\x1A",          "\x1A",            "12\n34,5\r\n",    "1,2\r\n\n",
      "1,2\r3,4\r\n",  "1,2\n3,4\r\n",    "NA,1\r\n",       "?,1\r\n",         "1,NA\r\n",       "\xEF\xBB\xBF" "1,2\r\n",
  };
  const std::string plain = writtenRecords(2, 40);
  for (const char* line : lines) {
    const std::string text(line);
    expectSameAsGeneralReader(plain + text + plain + "\x1A", "the line " + ::testing::PrintToString(text));
  }
  // Lines with a NUL byte, whose length the C string does not give.
  for (const std::string& text : {std::string("1\0,2\r\n", 6), std::string("1,\0" "2\r\n", 6), std::string("\0" "1,2\r\n", 6)}) {
    expectSameAsGeneralReader(plain + text + plain + "\x1A", "a line with a NUL byte");
  }
}

TEST(NodeRecordReading, EmptyLinesPassedByTheEndOfDataTestAreStillReadFirst) {
  // The end-of-data test passes empty lines and counts the empty fields
  // they stand for; those are read before any plain record after them.
  const std::string bytes = "\r\n\n57.5,3\r\n12.25,4\r\n" + writtenRecords(6, 20) + "\x1A";
  MemorySource generalSource(bytes);
  MemorySource fastSource(bytes);
  FieldReader general(generalSource);
  FieldReader fast(fastSource);
  NodeRecordReader fastNodes(fast);
  ASSERT_FALSE(general.atEndOfData());
  ASSERT_FALSE(fast.atEndOfData());
  for (int record = 0; record < 12; ++record) {
    const Real value = general.readNumber();
    const Integer count = general.readInteger();
    const NodeRecord node = fastNodes.read();
    ASSERT_EQ(std::bit_cast<std::uint32_t>(node.value), std::bit_cast<std::uint32_t>(value)) << "record " << record;
    ASSERT_EQ(node.count, count) << "record " << record;
  }
}

TEST(NodeRecordReading, MutatedFilesAreReadAsTheGeneralReaderReadsThem) {
  // Written records with bytes replaced by the ones that matter to the
  // field rules.
  const std::string palette = std::string("0123456789,.-+EeD&H \t\r\n\x1A", 25) + std::string(1, '\0');
  std::mt19937 random(3);
  const std::string original = writtenRecords(4, 60) + "\x1A";
  std::uniform_int_distribution<std::size_t> position(0, original.size() - 1);
  std::uniform_int_distribution<std::size_t> byte(0, palette.size() - 1);
  for (int file = 0; file < 400; ++file) {
    std::string mutated = original;
    for (int change = 0; change < 1 + file % 4; ++change) mutated[position(random)] = palette[byte(random)];
    expectSameAsGeneralReader(mutated, "mutated file " + std::to_string(file));
  }
}

TEST(NodeRecordReading, HandMadeGridSaveFilesAreReadAsTheGeneralReaderReadsThem) {
  const std::filesystem::path corpus = std::filesystem::path(KARTOVAN_SOURCE_DIR) / "fuzz" / "corpus" / "grid_save";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The node records begin after the title and header lines.
    std::size_t records = 0;
    for (int line = 0; line < 2 && records != std::string::npos; ++line) {
      records = bytes.find('\n', records);
      if (records != std::string::npos) ++records;
    }
    expectSameAsGeneralReader(bytes, entry.path().filename().string() + ", from its start");
    if (records != std::string::npos) {
      expectSameAsGeneralReader(bytes.substr(records), entry.path().filename().string() + ", its node records");
    }
    ++files;
  }
  EXPECT_GE(files, 10);
}

TEST(NodeRecordReading, AFileReadThroughItsBlocksGivesWhatTheGeneralReaderGives) {
  // Far more than one block of the file source, so that records and the
  // windows of the plain path straddle the blocks' ends.
  ScratchDirectory scratch;
  const std::string path = scratch / "grid.grd";
  std::string bytes = writtenRecords(5, 30000);
  bytes.insert(bytes.size() / 2, "1 ,2\r\n");  // and a record in another form half way
  bytes += "\x1A";
  {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  PosixFileSystem files;
  for (int readEvery : {1, 13, 2000}) {
    MemorySource general(bytes);
    const Reading expected = readRecords(general, true, readEvery);
    const std::unique_ptr<InputFile> file = files.openForReading(path);
    const Reading actual = readRecords(*file, false, readEvery);
    EXPECT_EQ(actual, expected) << "every " << readEvery << "th record read";
  }
}

}  // namespace
}  // namespace kartovan
