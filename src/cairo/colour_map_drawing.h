// A colour map of a grid as a figure: the cells in their class colours
// inside a frame with ticks, contour lines with level labels, posted
// points, the colour legends, scale bar and north arrow where the layout
// puts them. The cells come as one small raster of class numbers at most
// as large as the map's pixels; a PNG gets its map pixels written straight
// from it by nearest neighbour, PDF and SVG an image scaled with
// nearest-neighbour filtering, so drawing costs what the output holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cairo/document_format.h"
#include "cairo/line_labels.h"
#include "cairo/picture_layout.h"

namespace kartovan {

inline constexpr std::uint8_t kUndefinedCell = 255;

// Class numbers row by row from the top, each row from the left, covering
// the frame evenly: cell (column, row) is the frame's width / width wide.
struct ClassRaster {
  int width = 0, height = 0;
  std::vector<std::uint8_t> classes;  // an index into the palette, or kUndefinedCell
  std::uint8_t at(int column, int row) const {
    return classes[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)];
  }
};

struct MapPoint {
  double x = 0, y = 0;  // map units
};

struct PictureLine {
  std::vector<MapPoint> points;
  std::string label;  // empty: not labelled
  bool index = false;  // drawn heavier
};

struct PicturePoint {
  MapPoint at;
  std::optional<std::uint32_t> fill;  // the colour of its value; none: a black dot
  std::string label;
};

struct PictureContent {
  ClassRaster cells;
  std::vector<std::uint32_t> palette;
  std::uint32_t undefinedColour = 0;
  std::vector<PictureLine> lines;
  std::vector<PicturePoint> points;
};

// The page position of a place in map units.
PagePoint pageOf(const PictureLayout& at, const PictureSpec& spec, MapPoint point);

// The labels of the points (beside their symbols) and of the lines, none
// outside the map or over another or over a point's symbol.
struct PictureLabels {
  std::vector<PlacedText> points;
  std::vector<LineLabel> lines;
};
PictureLabels placePictureLabels(const PictureLayout& at, const PictureSpec& spec, const PictureContent& content);

// Takes the content, so that the raster's room is given back once drawn.
std::string drawPicture(const PictureSpec& spec, PictureContent content, DocumentFormat format, double dotsPerInch);

}  // namespace kartovan
