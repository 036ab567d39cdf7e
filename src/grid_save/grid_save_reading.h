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

}  // namespace kartovan
