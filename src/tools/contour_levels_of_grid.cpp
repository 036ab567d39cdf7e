/*
 * Loads a grid-save file for drawing and checks such files for damage. readGridAndLevels fills the
 * session's contouring state in order: the grid, the ranges, then the levels. The other functions
 * share readGridSaveFileChecked, which opens the file anew and hands header and nodes to
 * callbacks; each decides whether damage becomes a returned value or a RunFailure naming the grid.
 */
#include "tools/contour_levels_of_grid.h"

#include <functional>
#include <memory>

#include "contouring/contouring_sequence.h"
#include "contouring/grid_scan.h"
#include "dialogue/error_recovery.h"
#include "fields/program_error.h"
#include "dialogue/session.h"
#include "grid_save/grid_save_reading.h"
#include "platform/posix_file_system.h"
#include "tools/error_report.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

void readGridAndLevels(Session& session, const std::string& grid) {
  ContouringState& contouring = session.state.contouring;
  session.state.gridSaveFilespec = grid;
  if (!readGridSaveFile(session)) throw RunFailure(grid + ": " + messageWords(kEmptyGridSaveMessage));
  runStep(session, FailingStep::kContourLevels, [&] { computeContourRanges(contouring); });
  try {
    runStep(session, FailingStep::kContourLevels, [&] { computeContourLevels(contouring); });
  } catch (const ProgramError& error) {
    // Only a division by zero with equal Z extremes is explained as a flat grid; other program
    // errors pass on unchanged.
    if (error.code() != error_code::kDivisionByZero || contouring.header.zMaximum != contouring.header.zMinimum) throw;
    throw RunFailure(grid + ": " + flatGridNote(grid, contouring.header.zMinimum) +
                     ", so the map has no contour interval: " + describeProgramError(error));
  }
}

namespace {

// The one reading of `grid`, with the file's size for the header's check.
void readGridSaveFileChecked(const std::string& grid, const std::function<void(const GridSaveTitleAndHeader&)>& header,
                             const NodeRecordVisitor& node) {
  PosixFileSystem files;
  const std::unique_ptr<InputFile> file = files.openForReading(grid);
  // When the file gives no version, the reader is told that the size is unknown.
  const std::optional<FileVersion> version = file->version();
  // The version holds device, inode, size, ...: the third is the size.
  readGridSave(*file, version ? std::optional<std::uint64_t>((*version)[2]) : std::nullopt, header, node);
  file->close();
}

// Ends a reading once the header has passed its checks.
struct HeaderRead {
  GridSaveTitleAndHeader saved;
};

}  // namespace

std::string flatGridNote(const std::string& grid, Real value) {
  // Once true it stays true, yet the reading goes on, so damage after the first differing node
  // still leads to the handler below.
  bool varies = false;
  try {
    readGridSaveFileChecked(grid, [](const GridSaveTitleAndHeader&) {},
                            [&](int, int, const NodeRecord& record) { varies = varies || nodeDiffers(record, value); });
  } catch (const GridSaveDamage&) {
    // The dialogue's reading took the file; what its nodes hold is not known.
    return headerOneValueNote(value, false);
  }
  return varies ? headerOneValueNote(value, true) : oneValueNote(value);
}

std::optional<std::string> gridSaveDamage(const std::string& grid) {
  try {
    // The callbacks do nothing because the reading itself makes the checks.
    readGridSaveFileChecked(grid, [](const GridSaveTitleAndHeader&) {}, [](int, int, const NodeRecord&) {});
  } catch (const GridSaveDamage& damage) {
    return damage.what();
  }
  return std::nullopt;
}

void refuseDamagedGridSave(const std::string& grid) {
  if (const std::optional<std::string> damage = gridSaveDamage(grid)) throw RunFailure(grid + ": " + *damage);
}

GridSaveTitleAndHeader checkedGridSaveHeader(const std::string& grid) {
  // Throwing from the header callback is what stops the reading before the nodes. HeaderRead
  // carries its own copy of the header, which outlives the unwinding, and the unique_ptr releases
  // the file.
  try {
    readGridSaveFileChecked(
        grid, [](const GridSaveTitleAndHeader& saved) { throw HeaderRead{saved}; }, [](int, int, const NodeRecord&) {});
  } catch (const HeaderRead& read) {
    return read.saved;
  } catch (const GridSaveDamage& damage) {
    throw RunFailure(grid + ": " + damage.what());
  }
  // Reached only when the reading ends without having called the header callback, since that
  // callback always throws.
  throw RunFailure(grid + ": the grid-save file has no header");
}

// Only damage is translated here; ProgramErrors and whatever `node` throws reach the caller as
// they are.
void readCheckedGridSave(const std::string& grid, const NodeRecordVisitor& node) {
  try {
    readGridSaveFileChecked(grid, [](const GridSaveTitleAndHeader&) {}, node);
  } catch (const GridSaveDamage& damage) {
    throw RunFailure(grid + ": " + damage.what());
  }
}

}  // namespace kartovan::tools
