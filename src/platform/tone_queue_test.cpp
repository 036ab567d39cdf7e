#include "platform/tone_queue.h"

#include <gtest/gtest.h>

namespace kartovan {
namespace {

constexpr double kTick = ToneQueue::kTickSeconds;

TEST(ToneQueue, AToneBeginsAtOnceWhenNoneSounds) {
  ToneQueue tones;
  EXPECT_EQ(tones.secondsUntilNext(0.0), std::nullopt);
  tones.start(10.0, 5);
  EXPECT_EQ(tones.secondsUntilNext(10.0), 0.0);
  EXPECT_EQ(tones.takeBegun(10.0), 1);
  EXPECT_EQ(tones.takeBegun(10.0), 0);
  EXPECT_EQ(tones.secondsUntilNext(10.0), std::nullopt);
}

TEST(ToneQueue, AToneStartedWhileAnotherSoundsWaitsForItsEnd) {
  ToneQueue tones;
  tones.start(0.0, 5);
  tones.start(0.1, 4.5);  // the first sounds until 5 ticks, about 0.27 s
  tones.start(0.1, 5);    // and this one after the second
  EXPECT_EQ(tones.takeBegun(0.1), 1);
  EXPECT_NEAR(*tones.secondsUntilNext(0.1), 5 * kTick - 0.1, 1e-12);
  EXPECT_EQ(tones.takeBegun(5 * kTick - 1e-9), 0);
  EXPECT_EQ(tones.takeBegun(5 * kTick), 1);
  EXPECT_NEAR(*tones.secondsUntilNext(5 * kTick), 4.5 * kTick, 1e-12);
  // Checked late, every tone that has begun is counted once.
  tones.start(9.5 * kTick, 5);
  EXPECT_EQ(tones.takeBegun(100.0), 2);
}

TEST(ToneQueue, AToneStartedAfterTheLastEndedBeginsAtItsStart) {
  ToneQueue tones;
  tones.start(0.0, 5);
  EXPECT_EQ(tones.takeBegun(0.0), 1);
  tones.start(2.0, 5);  // long after the first ended
  EXPECT_EQ(tones.secondsUntilNext(2.0), 0.0);
  EXPECT_EQ(tones.takeBegun(2.0), 1);
}

}  // namespace
}  // namespace kartovan
