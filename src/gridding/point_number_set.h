// A set of point numbers below a fixed bound that gives its members back in
// ascending order, in time that grows with the members and with the span
// between the smallest and the largest, not with a sort: one bit a point,
// and one bit for each word of 64 of them that holds a member. The points
// near a block of positions come from a handful of index cells, each in
// acceptance order but together in none; this puts them back in order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kartovan {

class PointNumberSet {
 public:
  // Members are below `bound`.
  explicit PointNumberSet(std::size_t bound) : words_(bound / 64 + 1), summary_(words_.size() / 64 + 1) {}

  void insert(std::uint32_t number) {
    const std::size_t word = number >> 6;
    words_[word] |= std::uint64_t{1} << (number & 63);
    const std::size_t group = word >> 6;
    summary_[group] |= std::uint64_t{1} << (word & 63);
    if (group < lowGroup_) lowGroup_ = group;
    if (group > highGroup_) highGroup_ = group;
  }

  // Appends the members to `out` in ascending order and empties the set.
  void takeAscending(std::vector<std::uint32_t>& out) {
    for (std::size_t group = lowGroup_; group <= highGroup_; ++group) {
      for (std::uint64_t marks = summary_[group]; marks != 0; marks &= marks - 1) {
        const std::size_t word = group * 64 + static_cast<std::size_t>(std::countr_zero(marks));
        for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
          out.push_back(static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        }
        words_[word] = 0;
      }
      summary_[group] = 0;
    }
    lowGroup_ = std::numeric_limits<std::size_t>::max();
    highGroup_ = 0;
  }

 private:
  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
  // The groups of 64 words that may hold members; none while low > high.
  std::size_t lowGroup_ = std::numeric_limits<std::size_t>::max(), highGroup_ = 0;
};

}  // namespace kartovan
