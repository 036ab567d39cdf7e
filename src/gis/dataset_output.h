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
#include <vector>

namespace kartovan {

// Where and how an export is written.
struct GisOutput {
  std::string destination;
  std::string format;            // a GDAL driver name; empty: from the destination's extension
  std::string coordinateSystem;  // a definition for GDAL; empty: from the grid's projection
  // The value a raster gives its undefined cells; nothing: the grid-save file's 1E+32.
  std::optional<double> noData = {};
  // The files the run reads: no file of the dataset may be one of them.
  std::vector<std::string> inputs = {};
};

class DatasetOutput {
 public:
  // A GisError when the temporary folder cannot be made; an
  // OutputOverInput when the destination is one of the inputs. Hidden
  // temporaries of killed runs beside it go.
  DatasetOutput(std::string destination, std::vector<std::string> inputs);
  // Removes the temporary folder with whatever it still holds.
  ~DatasetOutput();
  DatasetOutput(const DatasetOutput&) = delete;
  DatasetOutput& operator=(const DatasetOutput&) = delete;

  // Where `driver` is to write the dataset: the temporary folder and the
  // destination's file name, whose extension drivers read, with the
  // writes checked (see checked_writes.h). An OutputOverInput when a file
  // the driver writes beside the main one (a Shapefile's .dbf, an ENVI
  // .hdr, an .aux.xml) is one of the inputs.
  const std::string& pathFor(GDALDriverH driver);

  // Moves the closed dataset's files to the destination, or writes its one
  // file into a destination written in place. An OutputOverInput, with
  // nothing moved, when one of the files would replace an input; a
  // GisError when a write failed; Interrupted, with nothing moved or
  // written, after a signal.
  void commit();

 private:
  std::string destination_;
  std::vector<std::string> inputs_;
  std::string given_;   // the path the driver was given
  std::string target_;  // what the rename replaces: the destination, or the file its link names
  bool inPlace_;        // the destination exists and is not a regular file
  std::filesystem::path folder_;
  std::string temporary_;
  std::vector<std::string> sqliteCompanions_;  // a database's journal and log beside the target
};

}  // namespace kartovan
