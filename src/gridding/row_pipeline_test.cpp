/*
 * Runs the pipeline with real threads and checks order, lookahead, signal masks, errors, early
 * ends and shutdown. The claim step records a row's index, the compute step derives a value from
 * it, and the consumer compares both with its own count. Some rows are slowed on purpose so that
 * workers finish out of order. Shared counters are atomic because workers and the consumer touch
 * them at the same time.
 */
#include "gridding/row_pipeline.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kartovan {
namespace {

struct TestRow {
  std::size_t claimedAs = 0;
  std::size_t value = 0;
  bool signalsBlocked = false;
};

// Rows whose value is a function of the index, computed slowly enough for
// the workers to overtake each other; counts how far ahead of the consumer
// the claims run.
struct Rows {
  std::atomic<std::size_t> claimed{0};
  std::atomic<std::size_t> released{0};
  std::atomic<std::size_t> furthestAhead{0};

  RowPipeline<TestRow>::Claim claim() {
    return [this](std::size_t index, TestRow& row) {
      row.claimedAs = index;
      // Counts the row being claimed as well, so the largest permitted value equals the lookahead.
      const std::size_t ahead = ++claimed - released;
      std::size_t seen = furthestAhead;
      // Raises the maximum: a failed exchange reloads `seen`, and the loop ends once the stored
      // value is at least `ahead`.
      while (ahead > seen && !furthestAhead.compare_exchange_weak(seen, ahead)) {
      }
      return true;
    };
  }
  static void compute(std::size_t, TestRow& row) {
    // Rows 0, 7, 14 and so on finish late, so the rows behind them are ready first and must be
    // held back.
    if (row.claimedAs % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    row.value = row.claimedAs * row.claimedAs;
    sigset_t blocked;
    // A null set changes nothing and only reads the calling worker's mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    row.signalsBlocked = sigismember(&blocked, SIGINT) == 1 && sigismember(&blocked, SIGTERM) == 1;
  }
};

TEST(RowPipeline, RowsComeInOrderNeverMoreThanTheLookaheadAheadOnWorkersThatTakeNoSignal) {
  // Eight threads outnumber the four slots, so some workers have to wait for a release.
  for (const std::size_t threads : {1, 3, 8}) {
    // Declared before the pipeline and so destroyed after it: workers may use the counters until
    // they are joined.
    Rows rows;
    constexpr std::size_t kLookahead = 4;
    RowPipeline<TestRow> pipeline(threads, 200, kLookahead, rows.claim(), Rows::compute);
    EXPECT_EQ(pipeline.threads(), threads);
    for (std::size_t index = 0; index < 200; ++index) {
      const TestRow* row = pipeline.next();
      ASSERT_NE(row, nullptr) << index;
      EXPECT_EQ(row->claimedAs, index);
      EXPECT_EQ(row->value, index * index);
      EXPECT_TRUE(row->signalsBlocked);
      // Counted before release(): afterwards, a worker could claim the freed slot first and the
      // test would see 5 rows ahead instead of 4.
      ++rows.released;
      pipeline.release();
    }
    EXPECT_EQ(pipeline.next(), nullptr);
    EXPECT_LE(rows.furthestAhead, kLookahead) << threads << " threads";
    // Row 0 takes long: the other workers claim rows behind it meanwhile.
    if (threads > 1) {
      EXPECT_GT(rows.furthestAhead, 1u) << threads << " threads";
    }
  }
  // The consumer's own mask is what it was.
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_EQ(sigismember(&blocked, SIGINT), 0);
}

// Workers may have finished rows after 9 by then, yet rows 0 to 8 still arrive first and the error
// waits in its slot for its turn.
TEST(RowPipeline, AComputationsExceptionReachesTheConsumerAtItsRow) {
  RowPipeline<TestRow> pipeline(
      4, 50, 6, [](std::size_t index, TestRow& row) { row.claimedAs = index; return true; },
      [](std::size_t, TestRow& row) {
        if (row.claimedAs == 9) throw std::runtime_error("row 9");
        row.value = row.claimedAs + 1;
      });
  for (std::size_t index = 0; index < 9; ++index) {
    ASSERT_EQ(pipeline.next()->value, index + 1);
    pipeline.release();
  }
  EXPECT_THROW(pipeline.next(), std::runtime_error);
  // Leaving now stops and joins the workers.
}

// The claim refuses index 12, so exactly rows 0 to 11 are computed.
TEST(RowPipeline, AClaimThatEndsTheRowsLeavesNoRowFromThere) {
  std::atomic<int> computed{0};
  RowPipeline<TestRow> pipeline(
      3, 100, 5, [](std::size_t index, TestRow& row) { row.claimedAs = index; return index < 12; },
      [&](std::size_t, TestRow&) { ++computed; });
  for (std::size_t index = 0; index < 12; ++index) {
    ASSERT_NE(pipeline.next(), nullptr) << index;
    pipeline.release();
  }
  EXPECT_EQ(pipeline.next(), nullptr);
  EXPECT_EQ(computed, 12);
}

// The clock is read after the inner block closes, so the time includes the destructor's join with
// nearly all of the million rows unclaimed.
TEST(RowPipeline, LeavingEarlyJoinsTheWorkersAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  {
    Rows rows;
    RowPipeline<TestRow> pipeline(8, 1000000, 16, rows.claim(), Rows::compute);
    for (int index = 0; index < 3; ++index) {
      ASSERT_NE(pipeline.next(), nullptr);
      pipeline.release();
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace kartovan
