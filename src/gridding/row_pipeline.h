// Rows computed on worker threads ahead of one consumer, which takes them
// in order. At most `lookahead` rows are being computed or waiting at any
// time, so memory stays bounded whatever the number of rows. The workers
// block every signal, so signals reach the consumer's thread exactly as in
// a program without threads. The destructor stops the workers and joins
// them, whichever way the consumer leaves.
#pragma once

#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kartovan {

template <class Row>
class RowPipeline {
 public:
  // Called under the pipeline's lock for the indices 0, 1, 2, ... in that
  // order, each on the worker that is about to compute the row; it sets up
  // the row (the part that must be done in order). False ends the rows at
  // this index: neither it nor any later row is computed.
  using Claim = std::function<bool(std::size_t index, Row& row)>;
  // Computes a claimed row on worker thread `worker` (0 to threads - 1).
  using Compute = std::function<void(std::size_t worker, Row& row)>;

  // Starts up to `threads` workers (fewer when the system refuses more;
  // threads() tells how many run) for the rows 0 to rows - 1.
  RowPipeline(std::size_t threads, std::size_t rows, std::size_t lookahead, Claim claim, Compute compute)
      : claim_(std::move(claim)), compute_(std::move(compute)), slots_(std::max<std::size_t>(lookahead, 1)),
        rows_(rows) {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    // The workers wait for the lock until every one has started: one that
    // began computing at once would take processor time from the thread
    // still starting the others.
    std::unique_lock starting(mutex_);
    try {
      for (std::size_t worker = 0; worker < threads; ++worker) {
        workers_.emplace_back([this, worker] { work(worker); });
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked for; the ones running do all the rows.
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      starting.unlock();
      stopAndJoin();
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  ~RowPipeline() { stopAndJoin(); }

  std::size_t threads() const { return workers_.size(); }

  // The row of the next index once it is computed, or nullptr when the rows
  // were ended before it. An exception thrown while computing the row is
  // thrown here, on the consumer's thread.
  Row* next() {
    std::unique_lock lock(mutex_);
    const std::size_t index = taken_;
    Slot& slot = slots_[index % slots_.size()];
    if (!(index >= rows_ || slot.index == index)) {
      consumerWaiting_ = true;
      rowReady_.wait(lock, [&] { return index >= rows_ || slot.index == index; });
      consumerWaiting_ = false;
    }
    if (index >= rows_) return nullptr;
    ++taken_;
    if (slot.error) std::rethrow_exception(slot.error);
    return &slot.row;
  }

  // Gives back the row the last next() returned; its slot takes a later row.
  void release() {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      ++released_;
      wake = workersWaiting_ > 0;
    }
    // One slot came free, which one worker can take.
    if (wake) workAvailable_.notify_one();
  }

 private:
  static constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();

  struct Slot {
    Row row{};
    std::size_t index = kNoRow;  // the row it holds once computed
    std::exception_ptr error;
  };

  void stopAndJoin() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  void work(std::size_t worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto canGoOn = [&] { return stopping_ || claimed_ >= rows_ || claimed_ < released_ + slots_.size(); };
      if (!canGoOn()) {
        ++workersWaiting_;
        workAvailable_.wait(lock, canGoOn);
        --workersWaiting_;
      }
      if (stopping_ || claimed_ >= rows_) return;
      const std::size_t index = claimed_++;
      Slot& slot = slots_[index % slots_.size()];
      slot.index = kNoRow;
      slot.error = nullptr;
      std::exception_ptr error;
      bool claimed = true;
      try {
        claimed = claim_(index, slot.row);
      } catch (...) {
        error = std::current_exception();
      }
      if (!claimed) {
        rows_ = index;
        rowReady_.notify_one();
        workAvailable_.notify_all();
        continue;
      }
      if (!error) {
        lock.unlock();
        try {
          compute_(worker, slot.row);
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
      }
      slot.error = error;
      slot.index = index;
      if (consumerWaiting_ && index == taken_) rowReady_.notify_one();
    }
  }

  Claim claim_;
  Compute compute_;
  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable rowReady_;
  std::vector<Slot> slots_;
  std::size_t rows_;           // rows to compute; lowered when a claim ends them
  std::size_t claimed_ = 0;    // rows handed to workers
  std::size_t taken_ = 0;      // rows handed to the consumer
  std::size_t released_ = 0;   // rows the consumer gave back
  bool stopping_ = false;
  bool consumerWaiting_ = false;     // in next(), for the row of index taken_
  std::size_t workersWaiting_ = 0;  // for a free slot
  std::vector<std::thread> workers_;  // last, so the threads start after everything else is built
};

}  // namespace kartovan
