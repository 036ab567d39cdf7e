// A GDAL dataset written into a hidden temporary folder beside its
// destination, under the destination's own name, and moved out of it when
// complete, so that every file of it (a Shapefile's .shp, .shx, .dbf and
// .prj, a GML file's schema) gets its final name together, names that the
// driver writes inside a file are the final ones, and a failed run leaves
// the destination as it was. A destination that is a link gets the file
// the link names replaced, and the link is kept. One that exists and is not
// a regular file (/dev/null, a FIFO, a terminal) is never replaced: the
// dataset is made in the system's temporary folder and its bytes are
// written into the destination.
#pragma once

#include <gdal.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kartovan {

// Where and how an export is written.
struct GisOutput {
  std::string destination;
  std::string format;            // a GDAL driver name; empty: from the destination's extension
  std::string coordinateSystem;  // a definition for GDAL; empty: from the grid's projection
  // The value a raster gives its undefined cells; nothing: the grid-save file's 1E+32.
  std::optional<double> noData = {};
};

class DatasetOutput {
 public:
  // A GisError when the temporary folder cannot be made.
  explicit DatasetOutput(std::string destination);
  // Removes the temporary folder with whatever it still holds.
  ~DatasetOutput();
  DatasetOutput(const DatasetOutput&) = delete;
  DatasetOutput& operator=(const DatasetOutput&) = delete;

  // Where the dataset is to be written: the temporary folder and the
  // destination's file name, whose extension drivers read.
  const std::string& temporaryPath() const { return temporary_; }

  // Moves the closed dataset's files to the destination, or writes its one
  // file into a destination written in place. A GisError when that fails;
  // Interrupted, with nothing moved or written, after a signal.
  void commit();

 private:
  std::string destination_;
  std::string target_;  // what the rename replaces: the destination, or the file its link names
  bool inPlace_;        // the destination exists and is not a regular file
  std::filesystem::path folder_;
  std::string temporary_;
};

}  // namespace kartovan
