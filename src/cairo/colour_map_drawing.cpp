/*
 * Turns a classified grid into a one-page document. A layout is first computed in points from the
 * cell size, map scale and legend text, and its page size opens the document; the drawing helpers
 * then read their positions from that same layout. They paint in layers, cells first, then contour
 * lines, control points and legend, with later layers covering earlier ones. Helpers that change
 * clipping or antialiasing save and restore the cairo state, so those settings do not reach the
 * next layer.
 */
#include "cairo/colour_map_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "cairo/cairo_document.h"

namespace kartovan {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMargin = 36;
constexpr double kLegendGap = 24;
constexpr double kFontSize = 7;
constexpr double kLineHeight = 9;
constexpr double kSwatch = 7;
constexpr double kSwatchGap = 4;
constexpr double kScaleBarGap = 14;
constexpr double kScaleBarHeight = 4;
constexpr double kScaleBarSpace = 30;
constexpr double kPointRadius = 1.8;
constexpr double kContourLineWidth = 0.5;
constexpr char kFont[] = "DejaVu Sans Mono";

void useColour(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Lengths are in bytes; the result sets the width reserved for the legend.
std::size_t longestLine(const ColourMap& map) {
  std::size_t longest = map.keyTitle.size();
  for (const auto& line : map.headingLines) longest = std::max(longest, line.size());
  for (const auto& line : map.keyLines) longest = std::max(longest, line.size());
  return std::max(longest, map.undefinedLine.size());
}

// The %g form drops trailing zeros, so the scale bar reads "0.2" or "500".
std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Neighbouring cells of one class in a row are filled as a single rectangle: a row of undefined,
// 3, 3, 3 gives two, the second starting at column 1 and three cells wide. Antialiasing is off so
// that pixels on a cell edge take one class colour and not a blend of two.
void drawCells(cairo_t* cr, const ColourMap& map, const ColourMapLayout& at) {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns;) {
      const int contourClass = map.classes[static_cast<std::size_t>(r) * map.columns + c];
      int end = c + 1;
      while (end < map.columns && map.classes[static_cast<std::size_t>(r) * map.columns + end] == contourClass) ++end;
      useColour(cr, classColour(contourClass));
      cairo_rectangle(cr, at.mapLeft + c * at.cellWidth, at.mapTop + r * at.cellHeight, (end - c) * at.cellWidth,
                      at.cellHeight);
      cairo_fill(cr);
      c = end;
    }
  }
  cairo_restore(cr);
}

// The page position of a place in map units: node centres are cell centres.
struct PagePosition {
  double x, y;
};
// Map y grows upwards and page y downwards, hence yMaximum - point.y. With 10 units per inch a
// unit is 7.2 points, so with cells 7.2 points wide and the map's left edge at 36, a point at
// xMinimum lands at 39.6 and one unit further right at 46.8.
PagePosition onPage(const ColourMap& map, const ColourMapLayout& at, MapPoint point) {
  const double pointsPerUnit = kPointsPerInch / map.unitsPerInch;
  return {at.mapLeft + at.cellWidth / 2 + (point.x - map.xMinimum) * pointsPerUnit,
          at.mapTop + at.cellHeight / 2 + (map.yMaximum - point.y) * pointsPerUnit};
}

// The clip stays in force until the caller's cairo_restore, so the caller must have saved the
// state first.
void clipToMap(cairo_t* cr, const ColourMap& map, const ColourMapLayout& at) {
  cairo_rectangle(cr, at.mapLeft, at.mapTop, map.columns * at.cellWidth, map.rows * at.cellHeight);
  cairo_clip(cr);
}

void drawContourLines(cairo_t* cr, const ColourMap& map, const ColourMapLayout& at) {
  cairo_save(cr);
  clipToMap(cr, map, at);
  // The lines gather in one path and are stroked together; the move_to at each line's first point
  // keeps it from being joined to the line before.
  for (const std::vector<MapPoint>& line : map.contourLines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const PagePosition p = onPage(map, at, line[i]);
      if (i == 0) {
        cairo_move_to(cr, p.x, p.y);
      } else {
        cairo_line_to(cr, p.x, p.y);
      }
    }
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, kContourLineWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void drawPoints(cairo_t* cr, const ColourMap& map, const ColourMapLayout& at) {
  cairo_save(cr);
  clipToMap(cr, map, at);
  for (const MapPoint& point : map.points) {
    const PagePosition p = onPage(map, at, point);
    // Without a new sub-path, cairo_arc would draw a straight line from the end of the previous
    // circle to the start of this one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.x, p.y, kPointRadius, 0, 2 * std::numbers::pi);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  // The path is kept for the white outline. That stroke is centred on the circle, so a dot ends up
  // black to a radius of 1.5 points and white from there to 2.1.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Cairo places text by its baseline, so the font size is added to turn the line's top into one.
void text(cairo_t* cr, double left, double top, const std::string& line) {
  cairo_move_to(cr, left, top + kFontSize);
  cairo_show_text(cr, line.c_str());
}

// Heading lines advance a running top, while the swatches take theirs from the layout. The two
// agree only because layOutColourMap counts the same heading lines plus one for the key title, so
// a change to either has to be made in both.
void drawLegend(cairo_t* cr, const ColourMap& map, const ColourMapLayout& at) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double textLeft = at.legendLeft + kSwatch + kSwatchGap;
  double top = at.legendTop;
  for (const std::string& line : map.headingLines) {
    text(cr, textLeft, top, line);
    top += at.lineHeight;
  }
  text(cr, textLeft, top, map.keyTitle);
  const auto swatch = [&](double swatchTop, int contourClass, const std::string& line) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    useColour(cr, classColour(contourClass));
    cairo_rectangle(cr, at.legendLeft, swatchTop, at.swatchSize, at.swatchSize);
    cairo_fill(cr);
    // Restoring brings back the black source colour, without which the line's text would be drawn
    // in the swatch colour.
    cairo_restore(cr);
    text(cr, textLeft, swatchTop, line);
  };
  // The index of a key line is its class number, so keyLines must be in class order.
  for (std::size_t k = 0; k < map.keyLines.size(); ++k) swatch(at.keySwatchTops[k], static_cast<int>(k), map.keyLines[k]);
  swatch(at.undefinedSwatchTop, kUndefinedClass, map.undefinedLine);
}

// The left half is filled and the right half only outlined, which marks the midpoint as well as
// the ends.
void drawScaleBar(cairo_t* cr, const ColourMapLayout& at) {
  const double half = at.scaleBarLength / 2;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.5);
  cairo_rectangle(cr, at.mapLeft, at.scaleBarTop, half, kScaleBarHeight);
  cairo_fill(cr);
  cairo_rectangle(cr, at.mapLeft + half, at.scaleBarTop, half, kScaleBarHeight);
  cairo_stroke(cr);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  const double labelTop = at.scaleBarTop + kScaleBarHeight + 2;
  text(cr, at.mapLeft, labelTop, "0");
  text(cr, at.mapLeft + at.scaleBarLength, labelTop, numberText(at.scaleBarUnits) + " map units");
}

}  // namespace

double scaleBarUnits(double widthUnits) {
  const double target = widthUnits * 0.4;
  // The negated comparison also turns away NaN; the zero returned makes drawColourMap leave the
  // bar out.
  if (!(target > 0) || !std::isfinite(target)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  // Steps are tried from the largest down. For a width of 6 the target is 2.4 and the power 1: 5
  // is too long, 2 fits, so the bar is 2 units.
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= target) return step * power;
  }
  // Reached only if rounding in log10 or pow leaves the power itself just above the target.
  return power;
}

ColourMapLayout layOutColourMap(const ColourMap& map) {
  ColourMapLayout at;
  at.cellWidth = map.cellWidthInches * kPointsPerInch;
  at.cellHeight = map.cellHeightInches * kPointsPerInch;
  at.mapLeft = kMargin;
  at.mapTop = kMargin;
  const double mapWidth = map.columns * at.cellWidth;
  const double mapHeight = map.rows * at.cellHeight;
  at.scaleBarTop = at.mapTop + mapHeight + kScaleBarGap;
  at.scaleBarUnits = scaleBarUnits(map.columns * map.cellWidthInches * map.unitsPerInch);
  at.scaleBarLength = at.scaleBarUnits / map.unitsPerInch * kPointsPerInch;

  at.legendLeft = at.mapLeft + mapWidth + kLegendGap;
  at.legendTop = at.mapTop;
  at.lineHeight = kLineHeight;
  at.swatchSize = kSwatch;
  // The extra line is the key title. Three heading lines put the first swatch at 36 + 4 * 9 = 72
  // points.
  double top = at.legendTop + (map.headingLines.size() + 1) * kLineHeight;
  for (std::size_t k = 0; k < map.keyLines.size(); ++k, top += kLineHeight) at.keySwatchTops.push_back(top);
  at.undefinedSwatchTop = top;
  const double legendBottom = top + kLineHeight;
  // Each byte of the longest line is allowed 0.61 of the font size, so 30 bytes take about 128
  // points.
  const double legendWidth = kSwatch + kSwatchGap + longestLine(map) * kFontSize * 0.61;

  at.pageWidth = std::ceil(at.legendLeft + legendWidth + kMargin);
  // The page must hold whichever reaches lower, the scale bar with its label or the legend, which
  // can be taller than a small map.
  at.pageHeight = std::ceil(std::max(at.scaleBarTop + kScaleBarSpace, legendBottom) + kMargin);
  return at;
}

std::string drawColourMap(const ColourMap& map, DocumentFormat format, double dotsPerInch) {
  const ColourMapLayout at = layOutColourMap(map);
  CairoDocument document(format, at.pageWidth, at.pageHeight, dotsPerInch);
  cairo_t* cr = document.context();
  // PDF and SVG pages start without a background, so the white is painted here for them too.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  drawCells(cr, map, at);
  drawContourLines(cr, map, at);
  drawPoints(cr, map, at);
  drawLegend(cr, map, at);
  if (at.scaleBarLength > 0) drawScaleBar(cr, at);
  return document.finish();
}

}  // namespace kartovan
