/*
 * Checks the coefficient counts and the reading of the algorithm number directly, without a
 * Session.
 */
#include "gridding/algorithm_dialogue.h"

#include <gtest/gtest.h>

#include "fields/program_error.h"

namespace kartovan {
namespace {

TEST(AlgorithmDialogue, CoefficientCountsByOrder) {
  // Indexed by order; order n adds n + 1 coefficients to the count before it, as in 36 + 9 = 45
  // for order 8.
  const Integer expected[] = {1, 3, 6, 10, 15, 21, 28, 36, 45};
  for (Integer order = 0; order <= 8; ++order) EXPECT_EQ(coefficientCountFor(order), expected[order]) << order;
}

TEST(AlgorithmDialogue, AnswersGiveTheirLeadingNumberWithItsFraction) {
  EXPECT_EQ(algorithmNumberFor(""), 2.0f);
  EXPECT_EQ(algorithmNumberFor("1"), 1.0f);
  EXPECT_EQ(algorithmNumberFor("1.2"), 1.2f);
  EXPECT_EQ(algorithmNumberFor("2.5x"), 2.5f);
  EXPECT_EQ(algorithmNumberFor("abc"), 0.0f);
  EXPECT_THROW(algorithmNumberFor("1E99"), ProgramError);
}

}  // namespace
}  // namespace kartovan
