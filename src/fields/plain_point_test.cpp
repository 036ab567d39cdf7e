#include "fields/plain_point.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace kartovan {
namespace {

// A control point line read at once gives the three fields' values bit for
// bit and leaves the reader where the three fields leave it; lines in any
// other form are left to the fields.
TEST(FieldReaderPlainPoints, APlainLineReadsAsItsThreeFields) {
  struct Case {
    std::string bytes;
    bool plain;
  };
  const Case cases[] = {
      {"1 2 3\r\n9\r\n", true},
      {"-1.5,2.25,3.\r\n9\n", true},
      {".5 -.25 0\n9", true},
      {"-0 0.000 -0.0\n9", true},
      {"0.1 0.2 0.3\r\n 9", true},
      {"16777217 3.4028235 9999999.5\n9", true},
      {"123456789012 -12345678901 1\r\n9", true},
      {"1 2 3\n", true},
      {"\xEF\xBB\xBF" "1 2 3\r\n9", true},
      {"1234567890123 1 2\r\n9", false},
      {"1  2 3\r\n9", false},
      {"1 2 3 \r\n9", false},
      {"1 2 3\r9", false},
      {"1e5 2 3\r\n9", false},
      {"1,2,3,\r\n9", false},
      {"1 2 3", false},
      {"+1 2 3\n9", false},
      {"1.2.3 4 5\n9", false},
      {"- 2 3\n9", false},
  };
  for (const Case& c : cases) {
    MemorySource expectedSource(c.bytes);
    FieldReader expected(expectedSource);
    MemorySource source(c.bytes);
    FieldReader reader(source);
    Real values[3];
    ASSERT_EQ(readPlainPoint(reader, values), c.plain) << c.bytes;
    if (!c.plain) continue;
    for (const Real value : values) {
      const Real field = expected.readNumber();
      EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(field)) << c.bytes;
    }
    ASSERT_EQ(reader.atEnd(), expected.atEnd()) << c.bytes;
    if (!expected.atEnd()) {
      EXPECT_EQ(reader.readNumber(), expected.readNumber()) << c.bytes;
    }
  }
}

}  // namespace
}  // namespace kartovan
