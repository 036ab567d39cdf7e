/*
 * Checks the exact text of the progress line and how it is split into writes, by recording what a
 * progress sends to its sink. Inner blocks destroy the progress before the text is compared, so a
 * newline added by the destructor is seen too.
 */
#include "platform/tick_progress.h"

#include <cmath>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kartovan {
namespace {

constexpr std::string_view kWholeLine = "0...10...20...30...40...50...60...70...80...90...100 - done.\n";

// Keeps each write apart, so that a test can count writes as well as compare the joined text.
struct Written {
  std::vector<std::string> writes;
  std::string all() const {
    std::string text;
    for (const std::string& w : writes) text += w;
    return text;
  }
};

// The sink holds a reference, so written must outlive the progress, whose destructor may still
// write. The text is copied because the view is valid only during the call.
TickProgress recording(Written& written) {
  return TickProgress([&written](std::string_view text) { written.writes.emplace_back(text); });
}

TEST(TickProgress, WritesEachTickOnceInOrderForAnySequenceOfFractions) {
  struct Case {
    const char* what;
    std::vector<double> fractions;
  };
  // In the last case 40 ticks times the sum falls about 4e-11 short of 40; the 1e-9 added before
  // rounding down still gives tick 40.
  const std::vector<Case> cases = {
      {"every row of 7", {0, 1.0 / 7, 2.0 / 7, 3.0 / 7, 4.0 / 7, 5.0 / 7, 6.0 / 7, 1}},
      {"straight to the end", {1}},
      {"fractions repeated and going back", {0.3, 0.3, 0.1, 0.55, 0.2, 1}},
      {"past the end and below zero", {-0.5, 0.5, 7}},
      {"not a number on the way", {0.25, std::nan(""), 1}},
      {"a sum of tenths just short of one", {0.1 + 0.2 + 0.3 + 0.4 - 1e-12}},
  };
  for (const Case& c : cases) {
    Written written;
    {
      TickProgress progress = recording(written);
      for (double f : c.fractions) progress.update(f);
    }
    EXPECT_EQ(written.all(), kWholeLine) << c.what;
  }
  // Many small steps: one write per tick reached, never an empty one.
  Written written;
  {
    TickProgress progress = recording(written);
    for (int i = 0; i <= 1000; ++i) progress.update(i / 1000.0);
    progress.finish();
  }
  EXPECT_EQ(written.all(), kWholeLine);
  // Ticks 0 to 40 make 41 writes; " - done." goes out with the last, and finish() adds nothing.
  EXPECT_EQ(written.writes.size(), 41u);
}

TEST(TickProgress, WritesTheTicksReachedSoFar) {
  Written written;
  TickProgress progress = recording(written);
  progress.update(0);
  EXPECT_EQ(written.all(), "0");
  progress.update(0.074);  // below the third tick at 7.5%
  EXPECT_EQ(written.all(), "0..");
  progress.update(0.5);
  EXPECT_EQ(written.all(), "0...10...20...30...40...50");
  // 0.999 * 40 is 39.96, so tick 39 is the last.
  progress.update(0.999);
  EXPECT_EQ(written.all(), "0...10...20...30...40...50...60...70...80...90...");
  progress.finish();
  progress.finish();
  EXPECT_EQ(written.all(), kWholeLine);
}

TEST(TickProgress, AnUnfinishedLineEndsWithANewlineAndAnUnstartedOneWritesNothing) {
  Written written;
  { recording(written).update(0.21); }
  EXPECT_EQ(written.all(), "0...10...20\n");
  Written none;
  { TickProgress progress = recording(none); }
  EXPECT_TRUE(none.writes.empty());
}

TEST(TickProgress, OnTerminalWritesNothingToAFileOrAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    TickProgress progress = TickProgress::onTerminal(fds[1]);
    EXPECT_FALSE(progress.writes());
    progress.update(0.5);
    progress.finish();
  }
  ::close(fds[1]);
  char byte;
  // With the write end closed, an empty pipe reads as end of file, 0, instead of blocking.
  EXPECT_EQ(::read(fds[0], &byte, 1), 0);
  ::close(fds[0]);
}

}  // namespace
}  // namespace kartovan
