#include "gridding/point_number_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kartovan {
namespace {

// Rounds of members spread over many words and groups of words, near the
// bound and at 0, repeated ones, and rounds that fall on members left by
// an earlier round: each round gives back exactly its own, ascending.
TEST(PointNumberSet, GivesItsMembersAscendingAndEmpties) {
  constexpr std::uint32_t kBound = 300000;
  PointNumberSet set(kBound);
  std::mt19937 random(11);
  std::vector<std::uint32_t> out{7};  // appended to, not replaced
  for (int round = 0; round < 40; ++round) {
    std::vector<std::uint32_t> members;
    const std::uint32_t span = round % 3 == 0 ? 64 : round % 3 == 1 ? 5000 : kBound;
    const std::uint32_t base = random() % (kBound - span + 1);
    for (int k = 0; k < 1 + round * 7; ++k) members.push_back(base + random() % span);
    if (round == 5) members.insert(members.end(), {0, kBound - 1, 63, 64, 4095, 4096});
    for (std::uint32_t m : members) set.insert(m);
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    members.insert(members.begin(), out.begin(), out.end());
    set.takeAscending(out);
    ASSERT_EQ(out, members) << "round " << round;
    out.assign(1, 7);
  }
  set.takeAscending(out);
  EXPECT_EQ(out, std::vector<std::uint32_t>{7});
}

}  // namespace
}  // namespace kartovan
