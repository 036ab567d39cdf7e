// The files GDAL's drivers write, through a file system of GDAL's own
// ("/vsichecked/" before an absolute path) whose every write, truncation,
// flush to the disk and close is checked here. Drivers do not all check
// what their writes return: some report a full disk as success, some end
// in a crash inside their error paths. Here a failed write is recorded and
// the driver is told it succeeded, so it goes on along its tested path to
// the close; the run then fails with the recorded error.
#pragma once

#include <gdal.h>

#include <string>

namespace kartovan {

// The path through which a driver writes `path` (made absolute) with its
// writes checked; `path` itself for a driver that writes only real files
// (its own library opens them).
std::string checkedWritePath(GDALDriverH driver, const std::string& path);

// While it lives, the failures of checked writes are recorded (one run
// writes at a time). failure() is the first, as "NAME: reason"; empty
// when every write succeeded.
class CheckedWrites {
 public:
  CheckedWrites();
  ~CheckedWrites();
  CheckedWrites(const CheckedWrites&) = delete;
  CheckedWrites& operator=(const CheckedWrites&) = delete;

  std::string failure() const;
  // A GisError "cannot write `destination`: failure" when a write failed.
  void throwIfFailed(const std::string& destination) const;
};

}  // namespace kartovan
