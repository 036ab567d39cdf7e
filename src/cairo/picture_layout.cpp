/*
 * Computes where everything on the page goes, in points from the top left, without drawing any of
 * it. layOutPicture works downwards and outwards: heading lines, then the map box, whose left edge
 * depends on the widest y label, then ticks, scale bar, north arrow and legends, which are all
 * placed relative to that box. The page size comes last, from the furthest extents reached. Text
 * is measured by character count in a monospaced font, so no font needs to be loaded.
 */
#include "cairo/picture_layout.h"

#include <algorithm>
#include <cmath>

#include "cairo/round_numbers.h"
#include "cairo/shown_text.h"

namespace kartovan {

namespace {

constexpr double kAdvance = 0.602;  // of DejaVu Sans Mono, per point of size
constexpr double kMargin = 18;
constexpr double kTitleSize = 13, kSubtitleSize = 8, kTickSize = 7, kLegendSize = 7.5, kLegendTitleSize = 8;
constexpr double kTickLength = 4, kLabelGap = 2;
constexpr double kLegendGap = 18, kBarWidth = 12;
constexpr double kScaleBarHeight = 4;
constexpr double kNorthArrowLength = 18;

PlacedText textAt(double left, double top, std::string text, double size, bool bold = false) {
  PlacedText placed;
  // The width is that of the shown text, the same string that is stored for drawing, so box and
  // text agree.
  placed.box = Box{left, top, textWidth(shownText(text), size), lineHeight(size)};
  placed.baseline = top + size * 0.93;
  placed.text = shownText(text);
  placed.size = size;
  placed.bold = bold;
  return placed;
}

double snapped(double points, double pointsPerPixel) {
  return pointsPerPixel > 0 ? std::ceil(points / pointsPerPixel - 1e-9) * pointsPerPixel : points;
}

// The legend's bar from `top`; returns the bottom of what it placed.
double layOutLegend(PictureLayout& at, const LegendSpec& legend, double left, double top, double mapHeight) {
  // Nothing is placed, and the unchanged top tells the caller that no room was used.
  if (legend.colours.empty()) return top;
  at.texts.push_back(textAt(left, top, legend.title, kLegendTitleSize, true));
  const double labelHeight = lineHeight(kLegendSize);
  // The topmost label is centred on the bar's upper end, so half its height has to fit between
  // title and bar.
  top += lineHeight(kLegendTitleSize) + labelHeight / 2 + 2;
  const std::size_t classes = legend.colours.size();
  // The bar takes up to 70 per cent of the map's height, within limits for each swatch: 21 classes
  // beside a map of 108 points get 3.6 points each. Many classes at the lower limit can make the
  // bar taller than the map.
  const double swatch = std::clamp(mapHeight * 0.7 / static_cast<double>(classes), 2.0, 14.0);
  const double barBottom = top + swatch * static_cast<double>(classes);
  for (std::size_t k = 0; k < classes; ++k) {
    // Class 0 is at the bottom, so box tops are counted up from barBottom.
    at.swatches.push_back({Box{left, barBottom - swatch * static_cast<double>(k + 1), kBarWidth, swatch}, legend.colours[k]});
  }
  at.legendBars.push_back(Box{left, top, kBarWidth, barBottom - top});
  // Every step-th bound, so that the labels keep a line apart; the top one
  // when it has room.
  const std::size_t step = static_cast<std::size_t>(std::ceil(labelHeight * 1.05 / swatch));
  // Bound i is the lower edge of class i, and bound `classes` the upper end of the bar; a full set
  // of bounds is therefore one longer than the colours.
  const auto label = [&](std::size_t i) {
    const double y = barBottom - swatch * static_cast<double>(i);
    at.legendTicks.push_back({left + kBarWidth, y, left + kBarWidth + 3, y});
    at.texts.push_back(textAt(left + kBarWidth + 5, y - labelHeight / 2, legend.bounds[i], kLegendSize));
  };
  std::size_t last = 0;
  // With swatches of 3.6 points and labels 8.8 high the step is 3, so 21 classes are labelled at
  // 0, 3 and on to 21. Fewer bounds than expected simply end the labels early.
  for (std::size_t i = 0; i <= classes && i < legend.bounds.size(); i += step) label(last = i);
  // With 20 classes and a step of 3 the last label is at 18; the top bound, only 2 further, would
  // crowd it and is left out.
  if (classes < legend.bounds.size() && classes != last && classes - last >= step) label(classes);
  // The lowest label is centred on the bar's end and hangs half its height below it.
  double bottom = barBottom + labelHeight / 2;
  if (!legend.undefinedLabel.empty()) {
    const double swatchTop = bottom + 6;
    at.swatches.push_back({Box{left, swatchTop, kBarWidth, labelHeight}, legend.undefinedColour});
    at.legendBars.push_back(Box{left, swatchTop, kBarWidth, labelHeight});
    at.texts.push_back(textAt(left + kBarWidth + 5, swatchTop, legend.undefinedLabel, kLegendSize));
    bottom = swatchTop + labelHeight;
  }
  return bottom;
}

}  // namespace

double textWidth(std::string_view text, double size) {
  // Counts characters, not bytes, so a degree sign is one advance wide. Four digits at size 6.5
  // take about 15.7 points.
  return static_cast<double>(characterCount(text)) * kAdvance * size;
}

double lineHeight(double size) { return size * 1.17; }

std::vector<FrameTick> frameTicks(double low, double high, double lengthPoints, bool fromTop, const MapUnits& units,
                                  Axis axis, bool labelsAcross) {
  std::vector<FrameTick> ticks;
  const double range = high - low;
  // An empty, reversed or non-finite range has no ticks; letting one through could leave the loop
  // below without an end.
  if (!(range > 0) || !std::isfinite(range) || !(lengthPoints > 0)) return ticks;
  // What counts is the label's size along the axis: its height where horizontal labels are stacked
  // beside the frame, its width where they follow one another.
  const auto extent = [&](const std::string& label) {
    return labelsAcross ? lineHeight(kTickSize) : textWidth(label, kTickSize);
  };
  // Ever larger steps until the labels stand apart, or at most one is left.
  for (double step = roundStepAtLeast(range / 8);; step = roundStepAtLeast(step * 1.5)) {
    std::vector<FrameTick> candidate;
    bool fits = true;
    // Each value is computed as k times the step rather than by repeated adding, so errors do not
    // pile up along the axis.
    for (double k = std::ceil(low / step); k * step <= high; ++k) {
      const double value = k * step;
      const double along = (value - low) / range * lengthPoints;
      // Page positions grow downwards while map y grows upwards, hence the flip: on a range of 0
      // to 30 over 108 points, the value 10 lies 72 points from the top.
      FrameTick tick{value, fromTop ? lengthPoints - along : along, tickLabel(value, step, units, axis)};
      const double half = extent(tick.label) / 2;
      // A label that would overhang the frame's end loses its tick as well, so a value exactly at
      // a corner is not marked.
      if (tick.position - half < 0 || tick.position + half > lengthPoints) continue;
      if (!candidate.empty()) {
        const FrameTick& before = candidate.back();
        // Neighbouring labels must keep 8 points between them. The loop goes on after a failure
        // because the number of candidates decides below whether a larger step is worth trying.
        if (std::fabs(tick.position - before.position) < half + extent(before.label) / 2 + 8) fits = false;
      }
      candidate.push_back(std::move(tick));
    }
    if (fits && candidate.size() >= 2) return candidate;
    // A larger step would not add ticks, so a lone tick, or none, is accepted as the result.
    if (candidate.size() <= 1) return fits ? candidate : ticks;
  }
}

PictureLayout layOutPicture(const PictureSpec& spec) {
  PictureLayout at;
  double y = kMargin;
  double widest = 0;
  // Places one heading line and moves y below it; an empty text takes no room.
  const auto line = [&](const std::string& text, double size, bool bold) {
    if (text.empty()) return;
    at.texts.push_back(textAt(kMargin, y, text, size, bold));
    widest = std::max(widest, at.texts.back().box.right());
    y += lineHeight(size) + 2;
  };
  line(spec.title, kTitleSize, true);
  line(spec.subtitle, kSubtitleSize, false);
  line(spec.note, kSubtitleSize, false);
  y += 4;

  // Tick positions are relative to the frame, so they can be found before the frame has its place,
  // which needs the widths of the y labels.
  const std::vector<FrameTick> xTicks =
      frameTicks(spec.xLow, spec.xHigh, spec.mapWidth, false, spec.units, Axis::kX, false);
  const std::vector<FrameTick> yTicks =
      frameTicks(spec.yLow, spec.yHigh, spec.mapHeight, true, spec.units, Axis::kY, true);
  double yLabelWidth = 0;
  for (const FrameTick& tick : yTicks) yLabelWidth = std::max(yLabelWidth, textWidth(tick.label, kTickSize));
  const double tickHeight = lineHeight(kTickSize);
  // Only the left and top edges are snapped; the right and bottom ones meet the pixel grid when
  // the map's size is a whole number of pixels.
  at.map.left = snapped(kMargin + yLabelWidth + kLabelGap + kTickLength, spec.pointsPerPixel);
  at.map.top = snapped(y + tickHeight + kLabelGap + kTickLength, spec.pointsPerPixel);
  at.map.width = spec.mapWidth;
  at.map.height = spec.mapHeight;
  // A reference into `at`, and every position below derives from it, so the box must be complete
  // by here.
  const Box& map = at.map;

  for (const FrameTick& tick : xTicks) {
    const double x = map.left + tick.position;
    at.tickMarks.push_back({x, map.top - kTickLength, x, map.top});
    at.tickMarks.push_back({x, map.bottom(), x, map.bottom() + kTickLength});
    const double half = textWidth(tick.label, kTickSize) / 2;
    at.texts.push_back(textAt(x - half, map.top - kTickLength - kLabelGap - tickHeight, tick.label, kTickSize));
    at.texts.push_back(textAt(x - half, map.bottom() + kTickLength + kLabelGap, tick.label, kTickSize));
  }
  for (const FrameTick& tick : yTicks) {
    const double ty = map.top + tick.position;
    at.tickMarks.push_back({map.left - kTickLength, ty, map.left, ty});
    at.tickMarks.push_back({map.right(), ty, map.right() + kTickLength, ty});
    const double width = textWidth(tick.label, kTickSize);
    at.texts.push_back(textAt(map.left - kTickLength - kLabelGap - width, ty - tickHeight / 2, tick.label, kTickSize));
    at.texts.push_back(textAt(map.right() + kTickLength + kLabelGap, ty - tickHeight / 2, tick.label, kTickSize));
  }

  // Below the frame: the scale bar from its left edge, the north arrow at its right.
  const double below = map.bottom() + kTickLength + kLabelGap + (xTicks.empty() ? 0 : tickHeight) + 10;
  double bottom = below;
  const ScaleBar bar = scaleBarFor(spec.xHigh - spec.xLow, spec.units);
  if (bar.mapUnits > 0) {
    // A positive bar implies a positive width in map units, so the division is sound. A bar of 10
    // units in a frame of 40 units and 144 points is 36 points long, half filled and half open.
    const double length = bar.mapUnits / (spec.xHigh - spec.xLow) * spec.mapWidth;
    const double half = length / 2;
    at.scaleBarFilled.push_back(Box{map.left, below, half, kScaleBarHeight});
    at.scaleBarOpen.push_back(Box{map.left + half, below, half, kScaleBarHeight});
    const double labelTop = below + kScaleBarHeight + kLabelGap;
    at.texts.push_back(textAt(map.left - textWidth("0", kTickSize) / 2, labelTop, "0", kTickSize));
    // Its length after the end, clear of the "0" however short the bar.
    at.texts.push_back(textAt(std::max(map.left + length, at.texts.back().box.right()) + 3, labelTop, bar.label, kTickSize));
    // back() is the bar's own label, which was pushed last.
    widest = std::max(widest, at.texts.back().box.right());
    bottom = labelTop + tickHeight;
  }
  if (spec.northAngle) {
    at.northArrow.shown = true;
    at.northArrow.length = kNorthArrowLength;
    at.northArrow.angle = *spec.northAngle;
    at.northArrow.x = map.right() - kNorthArrowLength / 2;
    const double letterHeight = lineHeight(kLegendTitleSize);
    // The arrow's position is its centre, so half its length and the letter above it are added.
    at.northArrow.y = below + letterHeight + kNorthArrowLength / 2 + 2;
    at.texts.push_back(textAt(at.northArrow.x - textWidth("N", kLegendTitleSize) / 2, below, "N", kLegendTitleSize, true));
    bottom = std::max(bottom, at.northArrow.y + kNorthArrowLength / 2);
  }

  // The legends start right of the widest y label on the frame's right side; this first value
  // serves a frame without y ticks.
  double legendLeft = map.right() + kTickLength + kLabelGap + kLegendGap;
  for (const FrameTick& tick : yTicks) {
    legendLeft = std::max(legendLeft, map.right() + kTickLength + kLabelGap + textWidth(tick.label, kTickSize) + kLegendGap);
  }
  double legendBottom = layOutLegend(at, spec.classes, legendLeft, map.top, spec.mapHeight);
  // The second legend is stacked 14 points under whatever the first one used.
  if (spec.pointValues) legendBottom = layOutLegend(at, *spec.pointValues, legendLeft, legendBottom + 14, spec.mapHeight);

  // Covers the labels right of the frame and the legend texts, which were placed without updating
  // `widest`.
  for (const PlacedText& text : at.texts) widest = std::max(widest, text.box.right());
  // Rounded up to whole points, so the margin is not cut.
  at.pageWidth = std::ceil(std::max(widest, map.right()) + kMargin);
  at.pageHeight = std::ceil(std::max({bottom, legendBottom, map.bottom()}) + kMargin);
  return at;
}

}  // namespace kartovan
