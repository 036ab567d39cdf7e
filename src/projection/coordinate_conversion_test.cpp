/*
 * Checks how an answer's leading number becomes a projection option, and that options outside a
 * 16-bit integer raise the overflow error.
 */
#include "projection/coordinate_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

TEST(ProjectionOption, AnswersNameTheirRoundedLeadingNumber) {
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3; an empty answer counts as 1,
  // while text without a leading number gives 0.
  const std::vector<std::pair<std::string, Integer>> cases = {
      {"", 1}, {"1", 1}, {"1.4", 1}, {"1.5", 2}, {"2.5", 3}, {"abc", 0}, {"2x", 2}, {" 2", 2}, {"-2.5", -3},
  };
  for (const auto& [answer, option] : cases) EXPECT_EQ(projectionOptionFor(answer), option) << "«" << answer << "»";
}

TEST(ProjectionOption, AnOptionBeyondSixteenBitsIsAnOverflow) {
  for (const std::string answer : {"40000", "-32769", "1E40"}) {
    try {
      projectionOptionFor(answer);
      ADD_FAILURE() << "no overflow for «" << answer << "»";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.code(), error_code::kOverflow) << "«" << answer << "»";
    }
  }
}

}  // namespace
}  // namespace kartovan
