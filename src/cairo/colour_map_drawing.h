// A colour map of a grid: each cell of the character map filled with its
// contour class's colour, the control points as dots, and beside the map
// the character map's legend with a colour swatch at each key line and a
// scale bar in map units below. Sizes are the grid's own: a cell is as
// wide on the page as the grid's column spacing at its map scale, so a PDF
// matches the printed character map.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cairo/colour_ramp.h"
#include "cairo/document_format.h"

namespace kartovan {

struct MapPoint {
  double x = 0, y = 0;  // map units
};

struct ColourMap {
  int rows = 0;
  int columns = 0;
  std::vector<int> classes;  // row by row from the top: kUndefinedClass, or 0 to 21
  double cellWidthInches = 0.1;
  double cellHeightInches = 0.125;
  double unitsPerInch = 1;  // the map scale
  double xMinimum = 0;      // of the top-left cell's centre, map units
  double yMaximum = 0;
  std::vector<std::string> headingLines;  // the legend before its key: title, interval, scale, method
  std::string keyTitle;                   // the key's own heading
  std::vector<std::string> keyLines;      // one a class, 0 to 20
  std::string undefinedLine;
  std::vector<MapPoint> points;  // control points to post
  std::vector<std::vector<MapPoint>> contourLines;  // drawn over the cells
};

// Where things go on the page, in points from its top-left corner.
struct ColourMapLayout {
  double pageWidth = 0, pageHeight = 0;
  double mapLeft = 0, mapTop = 0, cellWidth = 0, cellHeight = 0;
  double legendLeft = 0, legendTop = 0, lineHeight = 0;
  double swatchSize = 0;
  std::vector<double> keySwatchTops;  // class 0 to 20
  double undefinedSwatchTop = 0;
  double scaleBarTop = 0, scaleBarLength = 0;
  double scaleBarUnits = 0;  // the length it stands for, map units
};

ColourMapLayout layOutColourMap(const ColourMap& map);

// The length of a scale bar for a map `widthUnits` wide: 1, 2 or 5 times a
// power of ten, the longest such not above two fifths of the width.
double scaleBarUnits(double widthUnits);

std::string drawColourMap(const ColourMap& map, DocumentFormat format, double dotsPerInch);

}  // namespace kartovan
