// A GDAL dataset written under a temporary name beside its destination and
// renamed through its driver when complete, so that every file of it (a
// Shapefile's .shp, .shx, .dbf and .prj) gets its final name together and
// a failed run leaves the destination as it was.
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

  // Where the dataset is to be written: the destination's folder, a hidden
  // name of its own, and the destination's extension, which drivers read.
  const std::string& temporaryPath() const { return temporary_; }

  // Gives the closed dataset its destination's name. A GisError when the
  // driver cannot rename it.
  void commit();

 private:
  GDALDriverH driver_;
  std::string destination_;
  std::string temporaryStem_;  // the temporary name without the destination's extension
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace kartovan
