// Where everything of a map picture goes, computed as plain data before
// anything is drawn: the title and the line under it, the map frame with
// ticks and their labels on all four sides, the colour legends, the scale
// bar and the north arrow. Positions are in points from the page's
// top-left corner. Text is set in one monospaced face, so its width is
// known here without a font: each character advances 0.602 of the size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cairo/map_units.h"

namespace kartovan {

inline constexpr char kPictureFont[] = "DejaVu Sans Mono";

// The width of `text` (UTF-8) set at `size` points, and the height of a line.
double textWidth(std::string_view text, double size);
double lineHeight(double size);

struct Box {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  bool overlaps(const Box& other) const {
    return left < other.right() && other.left < right() && top < other.bottom() && other.top < bottom();
  }
  bool inside(const Box& outer) const {
    return left >= outer.left && top >= outer.top && right() <= outer.right() && bottom() <= outer.bottom();
  }
};

// One line of horizontal text: its box, and the baseline it is set on.
struct PlacedText {
  Box box;
  double baseline = 0;
  std::string text;  // UTF-8
  double size = 0;
  bool bold = false;
};

struct Swatch {
  Box box;
  std::uint32_t colour = 0;  // 0xRRGGBB
};

struct Segment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A colour legend: a bar of classes, the lowest at the bottom, with their
// bounds beside it; below it the undefined colour when it has a label.
struct LegendSpec {
  std::string title;
  std::vector<std::uint32_t> colours;  // one a class, lowest first
  std::vector<std::string> bounds;     // one more than the classes, lowest first
  std::string undefinedLabel;
  std::uint32_t undefinedColour = 0;
};

struct PictureSpec {
  std::string title, subtitle, note;  // UTF-8; empty ones take no room
  double mapWidth = 0, mapHeight = 0;  // points
  // The frame's edges in map units.
  double xLow = 0, xHigh = 1, yLow = 0, yHigh = 1;
  MapUnits units;
  // Radians clockwise from the page's up to north; none: no arrow.
  std::optional<double> northAngle;
  LegendSpec classes;
  std::optional<LegendSpec> pointValues;
  // Above 0 the map's corner lies on whole pixels of this size, so that a
  // PNG's cells can be written straight into its pixels.
  double pointsPerPixel = 0;
};

struct PictureLayout {
  double pageWidth = 0, pageHeight = 0;
  Box map;  // the frame
  std::vector<PlacedText> texts;
  std::vector<Segment> tickMarks;
  std::vector<Swatch> swatches;  // both legends' classes and undefined colours
  std::vector<Box> legendBars;   // the outline of each legend's bar
  std::vector<Segment> legendTicks;
  std::vector<Box> scaleBarFilled, scaleBarOpen;
  struct NorthArrow {
    bool shown = false;
    double x = 0, y = 0;  // its centre
    double length = 0, angle = 0;
  } northArrow;
};

PictureLayout layOutPicture(const PictureSpec& spec);

// The multiples of a round step along one side of the frame whose labels,
// centred on them, fit within the side without touching each other.
struct FrameTick {
  double value = 0;
  double position = 0;  // points from the side's start (left or top)
  std::string label;
};
std::vector<FrameTick> frameTicks(double low, double high, double lengthPoints, bool fromTop, const MapUnits& units,
                                  Axis axis, bool labelsAcross);

}  // namespace kartovan
