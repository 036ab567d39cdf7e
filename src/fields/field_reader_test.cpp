#include "fields/field_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

std::vector<Real> readNumbers(const std::string& bytes, int count) {
  MemorySource source(bytes);
  FieldReader reader(source);
  std::vector<Real> values;
  for (int i = 0; i < count; ++i) values.push_back(reader.readNumber());
  return values;
}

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
  const std::vector<Case> cases = {
      {"1.5 , 2.5", {1.5f, 2.5f}},
      {"1.5  2.5", {1.5f, 2.5f}},
      {"1.5,,2.5", {1.5f, 0, 2.5f}},
      {"1\r\n2\r\n", {1, 2}},
      {"1\n2 3", {1, 2, 3}},              // a line feed alone ends a line
      {"1\r2\r3", {1, 2, 3}},             // and so does a carriage return
      {"1 \n\n2", {1, 0, 2}},             // an empty line is an empty field in every form
      {"1\n\r2", {1, 0, 2}},              // a line feed and then a carriage return are two line ends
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

TEST(FieldReaderNumbers, MissingValuesAreTextWithoutANumber) {
  // A field in double quotes is read by what stands between them: a
  // spreadsheet's "7" is 7, its "" and "NA" are missing values, and an
  // unclosed quote ends at the line end.
  MemorySource source("NA,nan,-,?,,12abc,.5,&H1F,&H,\"7\",\"-2.5\" ,\"\",\"NA\",\"3\"x,\"4\r\n5");
  FieldReader reader(source);
  std::vector<bool> missing;
  std::vector<Real> values;
  for (int i = 0; i < 16; ++i) {
    const NumericField field = reader.readNumericField();
    missing.push_back(field.missing);
    values.push_back(field.value);
  }
  EXPECT_EQ(missing, (std::vector<bool>{true, true, true, true, false, false, false, false, true, false, false, true,
                                        true, false, false, false}));
  EXPECT_EQ(values, (std::vector<Real>{0, 0, 0, 0, 0, 12, 0.5f, 31, 0, 7, -2.5f, 0, 0, 3, 4, 5}));
}

TEST(FieldReaderStart, AByteOrderMarkAtTheStartIsSkipped) {
  EXPECT_EQ(readNumbers("\xEF\xBB\xBF" "1.5 2", 2), (std::vector<Real>{1.5f, 2}));
  MemorySource text("\xEF\xBB\xBF\"Title\"\r\n");
  EXPECT_EQ(FieldReader(text).readText(), "Title");
  MemorySource onlyMark("\xEF\xBB\xBF");
  EXPECT_TRUE(FieldReader(onlyMark).atEnd());
  // Not a mark: a part of one, or one after the start.
  EXPECT_EQ(errorCodeOf("\xEF\xBB" "5", 1), 0);
  EXPECT_EQ(readNumbers("1 \xEF\xBB\xBF" "2", 2), (std::vector<Real>{1, 0}));
}

TEST(FieldReaderEnd, EndOfFileRules) {
  EXPECT_EQ(errorCodeOf("1 2", 3), error_code::kInputPastEnd);
  EXPECT_EQ(errorCodeOf("1 2   ", 3), error_code::kInputPastEnd);
  EXPECT_EQ(errorCodeOf("1 2\x1A" "3", 3), error_code::kInputPastEnd);  // nothing exists past 0x1A
  EXPECT_EQ(errorCodeOf("1E39", 1), error_code::kOverflow);
  EXPECT_EQ(readNumbers("5", 1), std::vector<Real>{5});  // the end simply ends a begun field
}

TEST(FieldReaderNumbers, IntegerFieldsRoundAndCheckTheRange) {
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
    EXPECT_FALSE(reader.atEnd());
    EXPECT_TRUE(reader.atEndOfData());
  }
  {
    MemorySource source("1\r\n\r\n2");
    FieldReader reader(source);
    reader.readNumber();
    EXPECT_FALSE(reader.atEndOfData());  // an empty line before more data is still a field of 0
    EXPECT_EQ(reader.readNumber(), 0);
    EXPECT_EQ(reader.readNumber(), 2);
  }
}

TEST(FieldReaderEnd, TheEndOfDataPassesTheEmptyLinesBeforeMoreData) {
  MemorySource source("1\r\n  \n\r\r\n\t2\n");
  FieldReader reader(source);
  EXPECT_EQ(reader.readNumber(), 1);
  EXPECT_FALSE(reader.atEndOfData());
  EXPECT_FALSE(reader.atEndOfData());  // asking again changes nothing
  EXPECT_FALSE(reader.atEnd());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reader.readNumber(), 0);  // LF, CR, CR LF: three empty lines
  EXPECT_EQ(reader.readNumber(), 2);
  EXPECT_TRUE(reader.atEndOfData());
}

// Bytes made as they are asked for: `head`, `count` copies of `filler`, then
// `tail`. It fails a look further ahead of the read position than `window`,
// so a reader that held what it passed would be caught.
class EndlessSource : public ByteSource {
 public:
  EndlessSource(std::string head, std::size_t count, char filler, std::string tail, std::size_t window)
      : head_(std::move(head)), count_(count), filler_(filler), tail_(std::move(tail)), window_(window) {}
  EndlessSource(std::size_t count, char filler, std::string tail, std::size_t window)
      : EndlessSource("", count, filler, std::move(tail), window) {}
  int peek(std::size_t offset) override {
    if (offset > window_) ADD_FAILURE() << "looked " << offset << " bytes ahead";
    std::size_t at = position_ + offset;
    if (at < head_.size()) return static_cast<unsigned char>(head_[at]);
    at -= head_.size();
    if (at < count_) return static_cast<unsigned char>(filler_);
    return at - count_ < tail_.size() ? static_cast<unsigned char>(tail_[at - count_]) : -1;
  }
  void advance(std::size_t count) override { position_ += count; }

 private:
  std::string head_;
  std::size_t count_;
  char filler_;
  std::string tail_;
  std::size_t window_;
  std::size_t position_ = 0;
};

TEST(FieldReaderMemory, LongRunsArePassedWithoutHoldingThem) {
  constexpr std::size_t kRun = std::size_t{16} << 20;  // 16 MiB of each kind
  constexpr std::size_t kWindow = FieldReader::kLongestHeaderLine + 2;
  {
    EndlessSource source(kRun, '\0', "5 6", kWindow);  // NUL bytes before a field
    FieldReader reader(source);
    EXPECT_EQ(reader.skipHeaderLines(), 0);
    EXPECT_FALSE(reader.atEndOfData());
    EXPECT_EQ(reader.readNumber(), 5);
  }
  {
    EndlessSource source(kRun, ' ', "", kWindow);  // blanks to the end
    FieldReader reader(source);
    EXPECT_TRUE(reader.atEndOfData());
  }
  {
    EndlessSource source(kRun, '\n', "7", kWindow);  // empty lines before a field
    FieldReader reader(source);
    EXPECT_FALSE(reader.atEndOfData());
    EXPECT_EQ(reader.readNumber(), 0);
  }
  {
    EndlessSource source(kRun, '0', "1 2", kWindow);  // one field of 16 MiB
    FieldReader reader(source);
    EXPECT_EQ(reader.readNumber(), 1);
    EXPECT_EQ(reader.readNumber(), 2);
  }
  {
    EndlessSource source(kRun, 'x', "\r\n1", kWindow);  // a text line too long for a header
    FieldReader reader(source);
    EXPECT_EQ(reader.skipHeaderLines(), 0);
    EXPECT_EQ(reader.readText().size(), 255u);
    const NumericField rest = reader.readNumericField();
    EXPECT_TRUE(rest.missing);
    EXPECT_EQ(reader.readNumber(), 1);
  }
  {
    // Many short header lines, then one as long as a header line may be.
    std::string headers;
    for (int i = 0; i < 5000; ++i) headers += "x y z\r\n";
    EndlessSource source(headers, FieldReader::kLongestHeaderLine - 2, 'x', "\r\n1 2 3", kWindow);
    FieldReader reader(source);
    EXPECT_EQ(reader.skipHeaderLines(), 5001);
    EXPECT_EQ(reader.readNumber(), 1);
  }
}

TEST(FieldReaderText, LineEndsOfEveryFormEndUnquotedFields) {
  MemorySource source("\"A\nB\"\nplain\ntext \r\nlast\rmore");
  FieldReader reader(source);
  EXPECT_EQ(reader.readText(), "A\nB");  // inside quotes a line feed is text
  EXPECT_EQ(reader.readText(), "plain");
  EXPECT_EQ(reader.readText(), "text");
  EXPECT_EQ(reader.readText(), "last");
  EXPECT_EQ(reader.readText(), "more");
  EXPECT_TRUE(reader.atEnd());
}

TEST(FieldReaderText, RecordFormReadsBackFieldByField) {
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
  EXPECT_EQ(reader.readText().size(), 45u);
}

}  // namespace
}  // namespace kartovan
