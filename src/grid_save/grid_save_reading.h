// The companion's one reading of a grid-save file: the header checked
// before anything is held (its shape, and its node count against the
// file's size), then every node record in order, streamed to the caller.
// Whatever the damage, every subcommand that reads the file this way
// refuses it with the same GridSaveDamage message; the dialogue's own
// reading (the map) goes on reading such a file as it always did.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "fields/byte_source.h"
#include "grid_save/grid_save.h"

namespace kartovan {

class GridSaveDamage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called for each node record: its row from the top and its index among
// the records of the row, both from 0.
using NodeRecordVisitor = std::function<void(int row, int index, const NodeRecord& record)>;

// Reads the file from `source`, whose size in bytes is `fileSize` when
// known; `header` is called once the header has passed its checks, before
// the first record. A GridSaveDamage names the damage; the file's own read
// errors are ProgramErrors.
void readGridSave(ByteSource& source, std::optional<std::uint64_t> fileSize,
                  const std::function<void(const GridSaveTitleAndHeader&)>& header, const NodeRecordVisitor& node);

// The words for a grid whose nodes all have one value, `value` as the
// caller writes numbers: "Z is 5 at every node". Every subcommand says it
// so, then what it does about it.
std::string oneValueNote(const std::string& value);
// The same with the value in up to 7 significant digits.
std::string oneValueNote(Real value);
// The words for a header whose Z-minimum equals its Z-maximum when the
// node records have not been seen to hold that one value: "the header's
// Z range is the single value 5", then ", though the nodes vary" when
// `nodesVary` (the records were read and some differ).
std::string headerOneValueNote(const std::string& value, bool nodesVary);
std::string headerOneValueNote(Real value, bool nodesVary);

// Whether a node record is defined (it holds a point count) and differs
// from `value` by more than rounding (one part in 100 000: gridding equal
// values gives 4.999999 and 5.000002 for 5): what tells a header's single
// Z value from nodes that vary.
bool nodeDiffers(const NodeRecord& record, Real value);

}  // namespace kartovan
