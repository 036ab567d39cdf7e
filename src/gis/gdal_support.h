// What every GDAL adapter needs: the drivers registered once, GDAL's error
// messages kept quiet while it works and carried in a GisError instead, and
// the output driver that a file name's extension or a driver name selects.
#pragma once

#include <gdal.h>

#include <stdexcept>
#include <string>

namespace kartovan {

class GisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Registers GDAL's drivers the first time it is called.
void registerGdalDrivers();

// While it lives, GDAL's messages are not printed but kept; the last error
// is what failWith adds to its own text.
class QuietGdal {
 public:
  QuietGdal();
  ~QuietGdal();
  QuietGdal(const QuietGdal&) = delete;
  QuietGdal& operator=(const QuietGdal&) = delete;

  // A GisError: `what`, then GDAL's last error message when it gave one.
  [[noreturn]] static void failWith(const std::string& what);
};

enum class DatasetKind { kRaster, kVector };

// The driver named `format` (any GDAL short name), or when `format` is empty
// the first registered driver that writes files with the extension of
// `path`. A GisError when there is none, or the driver cannot write the
// kind of data asked for.
GDALDriverH outputDriver(const std::string& path, const std::string& format, DatasetKind kind);

}  // namespace kartovan
