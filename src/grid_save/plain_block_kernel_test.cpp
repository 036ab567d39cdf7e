#include "grid_save/plain_block_kernel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fields/byte_source.h"
#include "fields/field_reader.h"
#include "fields/program_error.h"
#include "grid_save/plain_record.h"

namespace kartovan {
namespace {

const PlainBlockKernel kAllKernels[] = {PlainBlockKernel::kScalar, PlainBlockKernel::kSse2, PlainBlockKernel::kAvx2};

std::string kernelName(PlainBlockKernel kernel) {
  switch (kernel) {
    case PlainBlockKernel::kScalar:
      return "scalar";
    case PlainBlockKernel::kSse2:
      return "SSE2";
    case PlainBlockKernel::kAvx2:
      return "AVX2";
  }
  return "?";
}

struct Block {
  std::size_t records = 0;
  std::size_t length = 0;
};

// The lines that end within the window at `bytes`, as their lengths.
std::vector<std::size_t> linesInWindow(const std::string& bytes) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t i = 0; i < kPlainBlockWindow; ++i) {
    if (bytes[i] == '\n') {
      lengths.push_back(i + 1 - start);
      start = i + 1;
    }
  }
  return lengths;
}

// What the one-record recogniser says of the window: the block it must
// give when every line in it is a plain record without an exponent (and
// there are at most `limit`); none when one line is not.
std::optional<Block> blockOfPlainRecords(const std::string& bytes, std::size_t limit) {
  const std::vector<std::size_t> lines = linesInWindow(bytes);
  Block block;
  for (const std::size_t length : lines) {
    const PlainRecord record = recognizePlainRecord(bytes.data() + block.length);
    if (record.length != length || record.mantissaEnd != record.comma) return std::nullopt;
    block.length += length;
    ++block.records;
  }
  if (block.records > limit) return Block{};
  return block;
}

// Whether the first `length` bytes are `records` lines that end in CR LF
// and read, as the general field reader reads them, as that many records
// of two numeric fields without an error, ending at `length`.
::testing::AssertionResult readAsRecords(const std::string& bytes, std::size_t records, std::size_t length) {
  const std::vector<std::size_t> lines = linesInWindow(bytes);
  if (records != lines.size()) return ::testing::AssertionFailure() << "not every line of the window";
  std::size_t end = 0;
  for (const std::size_t line : lines) {
    end += line;
    if (line < 2 || bytes[end - 2] != '\r') return ::testing::AssertionFailure() << "a line without CR LF";
  }
  if (end != length) return ::testing::AssertionFailure() << "the length is not that of the lines";
  MemorySource source(bytes);
  FieldReader reader(source);
  try {
    for (std::size_t i = 0; i < records; ++i) {
      reader.readNumber();
      reader.readInteger();
    }
  } catch (const ProgramError& error) {
    return ::testing::AssertionFailure() << "error " << error.code() << " when read field by field";
  }
  const std::optional<std::uint64_t> at = reader.offset();
  if (!at || *at != length) return ::testing::AssertionFailure() << "read field by field the records end elsewhere";
  return ::testing::AssertionSuccess();
}

// Every kernel on windows holding one line of a tricky form among plain
// records, the line at every place from the window's start to across its
// end: where the one-record recogniser finds only plain records, each
// kernel gives them as one block; any block a kernel gives is lines of
// the writer's form that the general reader reads alike.
TEST(PlainBlockKernel, EveryKernelAgreesWithTheOneRecordRecogniserOnTrickyWindows) {
  const std::string tricky[] = {
      "57.31245,4\r\n",          // plain
      "1E+32,0\r\n",             // plain with an exponent: not for blocks
      "-0.25,1000\r\n",          // plain, 4-digit integer
      "1.5,3\n",                 // a line without CR
      "1.5,3\r",                 // a CR without LF
      "1.5,3\r4\r\n",            // a CR inside the integer
      "1.5,3\r\r\n",             // two CRs
      "1.5,12345\r\n",           // a 5-digit integer
      "1.5,99999\r\n",           // a 5-digit integer out of range
      "123456789012,1\r\n",      // the longest plain real
      "1234567890123,1\r\n",     // 13 characters: no plain record, but reads alike
      "123456789012345,1\r\n",   // 15 characters
      "1234567890123456,1\r\n",  // 16 characters
      "1234567.89012345,1\r\n",  // 16 characters with a point
      "1,2,3\r\n",               // two commas
      ",5\r\n",                  // no real
      "5,\r\n",                  // no integer
      "1 ,2\r\n",                // a blank
      "1/2,3\r\n",               // '/' among the real's characters
      "1,2.5\r\n",               // a point in the integer
      "1,-3\r\n",                // a minus in the integer
      "\r\n",                    // an empty line
  };
  // A first record of 5 to 16 bytes, then plain records of 8: the
  // separators of the window fall on every byte of a 16-byte lane.
  const std::string plain = "12.5,3\r\n";
  const std::string after[] = {"7,1\r\n", "-0.125,12\r\n", plain};
  for (const std::string& line : tricky) {
    for (std::size_t digits = 1; digits <= 12; ++digits) {
      for (std::size_t before = 0; before <= 8; ++before) {
        std::string bytes = std::string(digits, '9') + ",1\r\n";
        for (std::size_t i = 0; i < before; ++i) bytes += plain;
        bytes += line;
        for (std::size_t i = 0; bytes.size() < 2 * kPlainBlockWindow + kPlainRecordWindow; ++i) bytes += after[i % 3];
        const std::size_t records = before + 1;
        for (const std::size_t limit : {std::size_t{100}, records}) {
          const std::optional<Block> expected = blockOfPlainRecords(bytes, limit);
          for (const PlainBlockKernel kernel : kAllKernels) {
            if (!plainBlockKernelSupported(kernel)) continue;
            SCOPED_TRACE(kernelName(kernel) + " kernel, " +
                         ::testing::PrintToString(bytes.substr(0, kPlainBlockWindow)) + ", at most " +
                         std::to_string(limit));
            Block block;
            block.records = recognizePlainBlock(kernel, bytes.data(), limit, block.length);
            if (expected) {
              EXPECT_EQ(block.records, expected->records);
              if (block.records != 0) {
                EXPECT_EQ(block.length, expected->length);
              }
            }
            if (block.records != 0) {
              EXPECT_LE(block.records, limit);
              EXPECT_TRUE(readAsRecords(bytes, block.records, block.length));
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kartovan
