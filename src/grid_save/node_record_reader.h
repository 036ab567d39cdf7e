// Reading the node records of a grid-save file after its header. Records
// in the writer's plain form (grid_save/plain_record.h) are recognized
// straight in the field reader's bytes, the fast path; every other record
// is read as two numeric fields, the fallback beside it. Both give the same
// values and errors, so a reader may take either.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/field_reader.h"
#include "fields/real.h"
#include "grid_save/node_record.h"
#include "grid_save/plain_block_kernel.h"
#include "grid_save/plain_record.h"

namespace kartovan {

class NodeRecordReader {
 public:
  // `fields` stands after the header record; `kernel` passes over runs of
  // plain records.
  explicit NodeRecordReader(FieldReader& fields, PlainBlockKernel kernel = fastestPlainBlockKernel())
      : fields_(fields), kernel_(kernel) {}

  FieldReader& fields() { return fields_; }
  // True when no record is left.
  bool atEnd() { return fields_.atEnd(); }

  // One node record: a real and an integer. Error 62 when the file ends
  // first; error 6 when a number is out of range.
  NodeRecord read() {
    NodeRecord node;
    if (readPlain(node.value, node.count)) return node;
    return readFields();
  }
  // The record as two numeric fields, whatever its form.
  NodeRecord readFields();

  // A record in the plain form, with the values read() would give. False,
  // with nothing read, when the next bytes are in any other form (or the
  // file has ended).
  bool readPlain(Real& number, Integer& integer) {
    std::uint32_t length = 0;
    return readPlain(1, &number, &integer, &length) == 1;
  }
  // Up to `count` plain records at once (at most kPlainAtOnce), as many
  // calls of readPlain would read them (the i-th record's bytes in
  // lengths[i]); returns how many, stopping before the first record in
  // another form or that lies beyond the bytes the source holds after its
  // first record.
  std::size_t readPlain(std::size_t count, Real* numbers, Integer* integers, std::uint32_t* lengths);
  static constexpr std::size_t kPlainAtOnce = 256;
  // Passes over up to `count` plain records unread; returns how many,
  // stopping before the first one in another form.
  std::size_t skipPlain(std::size_t count);

  // Passes `left` records whose values are not needed, each after the end
  // test, counting `left` down as they pass: false when the file ends
  // before one. Error 6 as read() gives it; `left` then counts the record
  // that failed, so a retry goes on from it.
  bool pass(int& left);

 private:
  // The record's real; an exponent form is converted once for a run of
  // equal ones.
  Real plainReal(const char* bytes, const PlainRecord& record);

  FieldReader& fields_;
  PlainBlockKernel kernel_;
  // The last real of a plain record that needed the general conversion
  // (an exponent form such as 1E+32, which undefined nodes all share).
  char lastRealText_[kPlainRecordWindow] = {};
  std::size_t lastRealLength_ = 0;
  Real lastReal_ = 0;
  // The run of plain records being read: each one's positions and start.
  PlainRecord plainRecords_[kPlainAtOnce];
  std::uint32_t plainStarts_[kPlainAtOnce];
  // The shape of the last plain record recognized.
  PlainShape plainShape_;
};

}  // namespace kartovan
