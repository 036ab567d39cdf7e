/*
 * Counts node records as they are read, so that a later pass can seek to a place instead of
 * reading up to it. Records come singly or from a batch read ahead, which must be used up before
 * other reading. RowPlaces holds the places between passes and drops them when the file version
 * differs or a pass fails.
 */
#include "grid_save/node_cursor.h"

#include <algorithm>
#include <stdexcept>

namespace kartovan {

void NodeCursor::readAhead(std::size_t count) {
  aheadTaken_ = 0;
  aheadCount_ = 0;
  if (count == 0) return;
  if (aheadValues_.size() < count) {
    aheadValues_.resize(count);
    aheadCounts_.resize(count);
    aheadLengths_.resize(count);
  }
  aheadCount_ =
      reading([&] { return nodes_.readPlain(count, aheadValues_.data(), aheadCounts_.data(), aheadLengths_.data()); });
  aheadOffset_.reset();
  if (aheadCount_ == 0) return;
  // The reader already stands after the whole batch, so the first record's offset is found
  // backwards: end 130 with lengths 10, 12 and 8 gives 100.
  if (const std::optional<std::uint64_t> end = fields_.offset()) {
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < aheadCount_; ++i) bytes += aheadLengths_[i];
    aheadOffset_ = *end - bytes;
  }
}

NodeRecord NodeCursor::takeAhead() {
  const std::size_t i = aheadTaken_++;
  if (aheadOffset_) *aheadOffset_ += aheadLengths_[i];
  ++record_;
  lastPlain_ = true;
  return NodeRecord{aheadValues_[i], aheadCounts_[i]};
}

std::optional<NodeRecord> NodeCursor::next() {
  if (hasAhead()) return takeAhead();
  return reading([&]() -> std::optional<NodeRecord> {
    if (fields_.atEnd()) return std::nullopt;
    return readRecord();
  });
}

NodeRecord NodeCursor::finalRecord() {
  expectNothingAhead();
  return reading([&] { return readRecord(); });
}

bool NodeCursor::pass(int& left) {
  expectNothingAhead();
  return reading([&] {
    const int plain = static_cast<int>(nodes_.skipPlain(static_cast<std::size_t>(left)));
    left -= plain;
    record_ += static_cast<std::uint32_t>(plain);
    if (left == 0) return true;
    const int before = left;
    const bool passed = nodes_.pass(left);
    record_ += static_cast<std::uint32_t>(before - left);
    // Starting the run here is the cautious choice: it may refuse a later move but cannot cover a
    // record in another form.
    plainFrom_ = record_;  // which of them were plain is not known
    return passed;
  });
}

RecordPlace NodeCursor::here() const {
  RecordPlace place;
  if (failed_) return place;
  const std::optional<std::uint64_t> offset = hasAhead() ? aheadOffset_ : fields_.offset();
  if (!offset) return place;
  place.offset = *offset;
  place.record = record_;
  place.plainFrom = plainFrom_;
  return place;
}

bool NodeCursor::moveOver(int count, const RecordPlace& place) {
  expectNothingAhead();
  // Widened to 64 bits so the sum cannot wrap round to a matching record number.
  if (failed_ || place.record == RecordPlace::kUnknown || place.plainFrom > record_ ||
      std::uint64_t{record_} + static_cast<std::uint64_t>(count) != place.record) {
    return false;
  }
  if (!fields_.seek(place.offset)) return false;
  record_ = place.record;
  // The two runs overlap or meet, so the earlier start holds: 4 here and 8 in the place gives 4.
  plainFrom_ = std::min(plainFrom_, place.plainFrom);
  return true;
}

void NodeCursor::expectNothingAhead() const {
  if (hasAhead()) throw std::logic_error("records read ahead were not taken");
}

NodeRecord NodeCursor::readRecord() {
  NodeRecord record;
  lastPlain_ = nodes_.readPlain(record.value, record.count);
  if (!lastPlain_) record = nodes_.readFields();
  ++record_;
  // Set after the increment, so the run starts with the following record: if record 20 is not
  // plain, it starts at 21.
  if (!lastPlain_) plainFrom_ = record_;
  return record;
}

void RowPlaces::startPass(const std::optional<FileVersion>& version) {
  // Two empty versions compare equal, hence the separate test for none.
  if (!version || version != version_) forget();
  version_ = version;
}

void RowPlaces::keep(std::size_t rows) {
  if (!stopped_) places_.assign(rows, RecordPlace{});
}

void RowPlaces::endPass(const std::optional<FileVersion>& version, bool failed) {
  if (failed) stop();
  if (version != version_) forget();
}

void RowPlaces::stop() {
  stopped_ = true;
  places_.clear();
}

void RowPlaces::forget() { std::fill(places_.begin(), places_.end(), RecordPlace{}); }

}  // namespace kartovan
