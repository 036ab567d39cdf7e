#include "dialogue/session.h"

namespace kartovan {

namespace {
template <typename File>
void closeQuietly(std::unique_ptr<File>& file) noexcept {
  if (file == nullptr) return;
  try {
    file->close();
  } catch (...) {
    // The run is ending; a file that cannot be closed cleanly is left as it is.
  }
  file.reset();
}
}  // namespace

void OpenFiles::closeAll() noexcept {
  closeQuietly(controlPointFile);
  closeQuietly(gridSaveOutput);
  closeQuietly(gridSaveInput);
  closeQuietly(mapDevice);
}

}  // namespace kartovan
