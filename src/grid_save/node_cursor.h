// A pass through the node records of a grid-save file that counts the
// records it goes over, reads runs of plain records ahead, and lets a later
// pass over the same file move to a record this one found instead of
// passing the records before it. The map's panels read the file this way,
// each panel a pass over every row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "fields/field_reader.h"
#include "fields/file_version.h"
#include "fields/real.h"
#include "grid_save/node_record.h"
#include "grid_save/node_record_reader.h"

namespace kartovan {

// Where a pass found a record: its offset in the file, its number among
// the node records, and the first record of the run of plain records
// (grid_save/plain_record.h) that it ends. Every record of that run reads
// without an error and leaves the reader as it found it, so a later pass
// may move over them to the offset instead of passing them.
struct RecordPlace {
  static constexpr std::uint32_t kUnknown = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t offset = 0;
  std::uint32_t record = kUnknown;
  std::uint32_t plainFrom = 0;
};

class NodeCursor {
 public:
  // `fields` stands after the header record.
  explicit NodeCursor(FieldReader& fields) : fields_(fields), nodes_(fields) {}

  // Reads up to the next `count` records at once where they are plain
  // records the reader holds; the ahead functions and next() then give
  // them just as reading them one by one would (a plain record is no end
  // of the file and reads without an error). They must all be taken before
  // any other reading. A failed pass may still read ahead; its records are
  // no longer counted on.
  void readAhead(std::size_t count);
  // Whether a record read ahead is left, the next one, and taking it.
  bool hasAhead() const { return aheadTaken_ < aheadCount_; }
  NodeRecord ahead() const { return NodeRecord{aheadValues_[aheadTaken_], aheadCounts_[aheadTaken_]}; }
  NodeRecord takeAhead();

  // The next record; none when the file has ended before it.
  std::optional<NodeRecord> next();
  // The next record read without the end test: a file that ends here
  // fails with error 62.
  NodeRecord finalRecord();
  // Passes `left` records whose values are not needed, each after the end
  // test, counting `left` down: false when the file ends before one. A
  // failed record stays counted in `left`, so a retry goes on from it.
  bool pass(int& left);

  // Where the next record begins, for a later pass; unknown after a
  // failure or where the reader gives no offset.
  RecordPlace here() const;
  // Moves to `place` when `count` records would be passed to reach it and
  // all of them lie in its plain run; false, with nothing passed, otherwise.
  bool moveOver(int count, const RecordPlace& place);

  // Whether the last record read was in the plain form.
  bool lastWasPlain() const { return lastPlain_; }
  // A failure ends counting on this pass's records.
  bool failed() const { return failed_; }
  void markFailed() { failed_ = true; }

 private:
  template <typename Body>
  auto reading(Body&& body) {
    try {
      return body();
    } catch (...) {
      failed_ = true;
      throw;
    }
  }
  void expectNothingAhead() const;
  NodeRecord readRecord();

  FieldReader& fields_;
  NodeRecordReader nodes_;
  std::uint32_t record_ = 0;
  // The first record of the run of plain records that ends at record_.
  std::uint32_t plainFrom_ = 0;
  bool lastPlain_ = false;
  bool failed_ = false;
  // The records read ahead, the next one to take, and the offset of the
  // next one in the file.
  std::vector<Real> aheadValues_;
  std::vector<Integer> aheadCounts_;
  std::vector<std::uint32_t> aheadLengths_;
  std::size_t aheadCount_ = 0;
  std::size_t aheadTaken_ = 0;
  std::optional<std::uint64_t> aheadOffset_;
};

// The place each row's reading begins, kept from one pass over a file to
// the next while the file stays the same: a pass over another version of
// the file, or one that cannot tell, finds none. After a failed pass none
// is kept any more, as the failure may come again on the way.
class RowPlaces {
 public:
  // At the start of a pass over the file of `version`.
  void startPass(const std::optional<FileVersion>& version);
  // Keeps a place for each of `rows` rows, all unknown, unless stopped.
  void keep(std::size_t rows);
  // At the end of a pass; `version` is the file's version then.
  void endPass(const std::optional<FileVersion>& version, bool failed);
  // Keeps no more places.
  void stop();
  // The place of row `index` (from 0), or none when no places are kept.
  RecordPlace* row(std::size_t index) { return places_.empty() ? nullptr : &places_[index]; }

 private:
  void forget();

  std::vector<RecordPlace> places_;
  std::optional<FileVersion> version_;
  bool stopped_ = false;
};

}  // namespace kartovan
