/*
 * Runs tables of answer lines through the text, number and integer judges and compares what comes
 * back with the expected result. The judges take only the line, so no session or console is set up
 * here. Rows do not depend on each other, and each failure message quotes its line, since one loop
 * covers the whole table.
 */
#include "dialogue/answers.h"

#include <gtest/gtest.h>

namespace kartovan {
namespace {

using Status = NumberAnswer::Status;

TEST(TextAnswer, FieldRulesAndRefusals) {
  struct Case {
    const char* line;
    // Nothing means the line is refused. An empty string is an accepted answer, so the two must
    // stay distinct here.
    std::optional<std::string> field;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"  data.xyz  ", "data.xyz"},
      {"Mixed Case", "Mixed Case"},
      {"a,b", std::nullopt},                 // a comma outside quotes leaves text behind
      {"\"a,b\"", "a,b"},                    // inside quotes it belongs to the text
      {"  \" padded \"  ", " padded "},      // quoted text is kept unchanged
      {"\"open to the end", "open to the end"},
      {"\"closed\" extra", std::nullopt},    // only blanks may follow the closing quote
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judgeTextAnswer(c.line), c.field) << "line «" << c.line << "»";
  }
}

TEST(NumberAnswer, AcceptsNumbersAndRefusesLeftovers) {
  struct Case {
    const char* line;
    Status status;
    Real value;
  };
  // Empty and blank lines count as an accepted 0, and the blank inside "1 000" does not end the
  // number. 1E39 is well formed but lies above 2^127, about 1.7E38, so it overflows instead of
  // being refused.
  const Case cases[] = {
      {"", Status::kAccepted, 0},
      {"   ", Status::kAccepted, 0},
      {"12", Status::kAccepted, 12},
      {" -2.5 ", Status::kAccepted, -2.5f},
      {"1 000", Status::kAccepted, 1000},
      {"12abc", Status::kRefused, 0},
      {"abc", Status::kRefused, 0},
      {"1,5", Status::kRefused, 0},
      {"1E39", Status::kOverflow, 0},
  };
  for (const Case& c : cases) {
    const NumberAnswer answer = judgeNumberAnswer(c.line);
    EXPECT_EQ(answer.status, c.status) << "line «" << c.line << "»";
    // The value is compared for accepted rows only; the 0 in the other rows is a filler.
    if (c.status == Status::kAccepted) {
      EXPECT_EQ(answer.value, c.value) << "line «" << c.line << "»";
    }
  }
}

TEST(IntegerAnswer, RoundsHalvesAwayFromZeroAndChecksTheRange) {
  struct Case {
    const char* line;
    Status status;
    Integer value;
  };
  // 2.5 giving 3 rules out rounding halves to even, which would give 2. 32767.5 overflows because
  // it rounds to 32768, one past the largest Integer.
  const Case cases[] = {
      {"3.5", Status::kAccepted, 4},   {"2.5", Status::kAccepted, 3},  {"-2.5", Status::kAccepted, -3},
      {"32767", Status::kAccepted, 32767}, {"-32768", Status::kAccepted, -32768},
      {"40000", Status::kOverflow, 0}, {"32767.5", Status::kOverflow, 0}, {"x", Status::kRefused, 0},
  };
  for (const Case& c : cases) {
    const IntegerAnswer answer = judgeIntegerAnswer(c.line);
    EXPECT_EQ(answer.status, c.status) << "line «" << c.line << "»";
    if (c.status == Status::kAccepted) {
      EXPECT_EQ(answer.value, c.value) << "line «" << c.line << "»";
    }
  }
}

}  // namespace
}  // namespace kartovan
