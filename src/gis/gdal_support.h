// What every GDAL adapter needs: the drivers registered once, GDAL's error
// messages kept quiet while it works and carried in a GisError instead, and
// the output driver that a file name's extension or a driver name selects.
#pragma once

#include <gdal.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kartovan {

class GisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file the run would write is one it reads: the run is refused as a
// command line is, before anything is written.
class OutputOverInput : public GisError {
 public:
  using GisError::GisError;
};

// The one way a dataset is closed: a close (the flush of what the driver
// still holds) that GDAL reports as failed is a GisError "cannot write
// `what`: GDAL's message".
void closeDataset(GDALDatasetH dataset, const std::string& what);

// Owns a dataset. close() closes it through closeDataset; one still open
// when this goes (the run is already failing) is closed without a word.
class OwnedDataset {
 public:
  explicit OwnedDataset(GDALDatasetH dataset = nullptr) : dataset_(dataset) {}
  ~OwnedDataset();
  OwnedDataset(OwnedDataset&& other) noexcept : dataset_(other.dataset_) { other.dataset_ = nullptr; }
  OwnedDataset& operator=(OwnedDataset&&) = delete;
  OwnedDataset(const OwnedDataset&) = delete;
  OwnedDataset& operator=(const OwnedDataset&) = delete;

  GDALDatasetH get() const { return dataset_; }
  explicit operator bool() const { return dataset_ != nullptr; }
  void close(const std::string& what);

 private:
  GDALDatasetH dataset_;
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

// The files GDAL counts as the dataset at `path`; none when it opens no
// dataset there.
std::vector<std::string> datasetFiles(const std::string& path);

// A GDAL progress function that stops the work once a signal has come.
int CPL_STDCALL stopOnInterrupt(double, const char*, void*);

enum class DatasetKind { kRaster, kVector };

// The driver named `format` (any GDAL short name), or when `format` is empty
// the first registered driver that writes files with the extension of
// `path`. A GisError when there is none, or the driver cannot write the
// kind of data asked for.
GDALDriverH outputDriver(const std::string& path, const std::string& format, DatasetKind kind);

}  // namespace kartovan
