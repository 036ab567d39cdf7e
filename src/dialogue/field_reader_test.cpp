/*
 * Feeds short byte strings from memory to a FieldReader and checks the values, the error codes and
 * the two end tests. Reads on one reader depend on their order, since each goes on where the last
 * one stopped. The number tables go through readNumbers, which starts a new reader per string;
 * errorCodeOf wraps it and turns a thrown ProgramError into its code.
 */
#include "dialogue/field_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogue/program_error.h"

namespace kartovan {
namespace {

std::vector<Real> readNumbers(const std::string& bytes, int count) {
  // The reader holds a reference to the source, so the source is declared first and outlives it.
  MemorySource source(bytes);
  FieldReader reader(source);
  std::vector<Real> values;
  for (int i = 0; i < count; ++i) values.push_back(reader.readNumber());
  return values;
}

// Gives 0 when all `count` reads succeed; the values themselves are dropped.
int errorCodeOf(const std::string& bytes, int count) {
  try {
    readNumbers(bytes, count);
  } catch (const ProgramError& error) {
    return error.code();
  }
  return 0;
}

TEST(FieldReaderNumbers, SeparatorsOfNumericFields) {
  struct Case {
    std::string bytes;
    std::vector<Real> values;
  };
  // The length of the expected list sets how many fields are read, so bytes after the last one go
  // unchecked. In "1.5,,2.5" the second comma ends a field with nothing in it, which reads as 0.
  const std::vector<Case> cases = {
      {"1.5 , 2.5", {1.5f, 2.5f}},
      {"1.5  2.5", {1.5f, 2.5f}},
      {"1.5,,2.5", {1.5f, 0, 2.5f}},
      {"1\r\n2\r\n", {1, 2}},
      {"1\n2 3", {12, 3}},                // a lone line feed joins the digits
      {"\r\n7", {0, 7}},                  // an empty line is an empty field
      {"1.5\t2.5\t10", {1.5f, 2.5f, 10}},  // tabs separate like blanks
      {"1\t,\t2", {1, 2}},
      {"12abc 3", {12, 3}},                // text after the number is ignored
      {std::string("4\0" "5 6", 5), {45, 6}},  // NUL bytes are skipped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readNumbers(c.bytes, static_cast<int>(c.values.size())), c.values) << "bytes «" << c.bytes << "»";
  }
}

TEST(FieldReaderNumbers, EndOfFileRules) {
  EXPECT_EQ(errorCodeOf("1 2", 3), error_code::kInputPastEnd);
  EXPECT_EQ(errorCodeOf("1 2   ", 3), error_code::kInputPastEnd);
  // The literal is split because a hex escape takes in every hex digit that follows, here the 3.
  EXPECT_EQ(errorCodeOf("1 2\x1A" "3", 3), error_code::kInputPastEnd);  // nothing exists past 0x1A
  EXPECT_EQ(errorCodeOf("1E39", 1), error_code::kOverflow);
  EXPECT_EQ(readNumbers("5", 1), std::vector<Real>{5});  // the end simply ends a begun field
}

TEST(FieldReaderNumbers, IntegerFieldsRoundAndCheckTheRange) {
  // The halves go away from zero, where rounding to even would give 2 and -2; 40000 lies above
  // 32767.
  MemorySource source("2.5,-2.5,40000");
  FieldReader reader(source);
  EXPECT_EQ(reader.readInteger(), 3);
  EXPECT_EQ(reader.readInteger(), -3);
  EXPECT_THROW(reader.readInteger(), ProgramError);
}

TEST(FieldReaderEnd, AtEndAndTheEndOfData) {
  {
    MemorySource source("1\r\n\x1A" "garbage");
    FieldReader reader(source);
    reader.readNumber();
    EXPECT_TRUE(reader.atEnd());
  }
  {
    MemorySource source("1\r\n\r\n  \t\r\n");
    FieldReader reader(source);
    reader.readNumber();
    // atEnd looks at the next byte only, here the carriage return of the empty line; atEndOfData
    // passes blanks and line ends up to the real end.
    EXPECT_FALSE(reader.atEnd());
    EXPECT_TRUE(reader.atEndOfData());
  }
  {
    MemorySource source("1\r\n\r\n2");
    FieldReader reader(source);
    reader.readNumber();
    // The look ahead passes the empty line but counts it as a field still owed, so the next read
    // gives 0 and the one after it 2.
    EXPECT_FALSE(reader.atEndOfData());  // an empty line before more data is still a field of 0
    EXPECT_EQ(reader.readNumber(), 0);
    EXPECT_EQ(reader.readNumber(), 2);
  }
}

TEST(FieldReaderText, RecordFormReadsBackFieldByField) {
  // The comma inside the quotes belongs to the text, while the blank before the comma after "plain
  // text" is trimmed.
  MemorySource source("\"Test, map\"\r\n0,100,-.25\r\nplain text ,next\r\n\x1A");
  FieldReader reader(source);
  EXPECT_EQ(reader.readText(), "Test, map");
  EXPECT_EQ(reader.readNumber(), 0);
  EXPECT_EQ(reader.readNumber(), 100);
  EXPECT_EQ(reader.readNumber(), -0.25f);
  EXPECT_EQ(reader.readText(), "plain text");
  EXPECT_EQ(reader.readText(), "next");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_THROW(reader.readText(), ProgramError);
}

TEST(FieldReaderText, ALongFieldStopsAfter255Characters) {
  MemorySource source(std::string(300, 'a'));
  FieldReader reader(source);
  EXPECT_EQ(reader.readText().size(), 255u);
  // The cut loses no byte: the next read takes the remaining 300 - 255 = 45.
  EXPECT_EQ(reader.readText().size(), 45u);
}

}  // namespace
}  // namespace kartovan
