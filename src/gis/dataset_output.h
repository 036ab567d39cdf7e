// A GDAL dataset written under a temporary name beside its destination and
// renamed through its driver when complete, so that every file of it (a
// Shapefile's .shp, .shx, .dbf and .prj) gets its final name together and
// a failed run leaves the destination as it was. A destination that is a
// link gets the file the link names replaced, and the link is kept. One
// that exists and is not a regular file (/dev/null, a FIFO, a terminal) is
// never replaced: the dataset is made in the temporary folder and its bytes
// are written into the destination.
#pragma once

#include <gdal.h>

#include <string>

namespace kartovan {

// Where and how an export is written.
struct GisOutput {
  std::string destination;
  std::string format;            // a GDAL driver name; empty: from the destination's extension
  std::string coordinateSystem;  // a definition for GDAL; empty: from the grid's projection
};

class DatasetOutput {
 public:
  DatasetOutput(GDALDriverH driver, std::string destination);
  // Deletes the temporary dataset unless committed.
  ~DatasetOutput();
  DatasetOutput(const DatasetOutput&) = delete;
  DatasetOutput& operator=(const DatasetOutput&) = delete;

  // Where the dataset is to be written: the destination's folder (the
  // temporary folder for one written in place), a hidden name of its own,
  // and the destination's extension, which drivers read.
  const std::string& temporaryPath() const { return temporary_; }

  // Gives the closed dataset its destination's name, or writes its one file
  // into a destination written in place. A GisError when that fails;
  // Interrupted, with nothing renamed or written, after a signal.
  void commit();

 private:
  GDALDriverH driver_;
  std::string destination_;
  std::string target_;  // what the rename replaces: the destination, or the file its link names
  bool inPlace_;        // the destination exists and is not a regular file
  std::string temporaryStem_;  // the temporary name without the destination's extension
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace kartovan
