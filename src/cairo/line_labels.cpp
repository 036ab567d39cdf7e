/*
 * Finds places for text along polylines. Each line is measured by cumulative arc length, cut into
 * stretches, and each stretch is searched from its middle outwards for the first spot that is
 * straight enough, inside the map and clear of the boxes in `taken`. An accepted label adds its
 * box to `taken`, so earlier lines have priority over later ones. mayCarryLabel applies the same
 * length test beforehand.
 */
#include "cairo/line_labels.h"

#include <cmath>
#include <numbers>

namespace kartovan {

namespace {

constexpr double kSpacing = 200;
constexpr double kClearance = 2;

double distance(PagePoint a, PagePoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point at arc length `s` of a line whose cumulative lengths are `along`.
PagePoint pointAt(const std::vector<PagePoint>& points, const std::vector<double>& along, double s) {
  // Needs at least two points, and `along` as long as `points`. Stops at the first segment ending
  // at or beyond s; a segment of length zero yields its start instead of dividing by zero.
  std::size_t i = 1;
  while (i + 1 < points.size() && along[i] < s) ++i;
  const double piece = along[i] - along[i - 1];
  const double t = piece > 0 ? (s - along[i - 1]) / piece : 0;
  return {points[i - 1].x + (points[i].x - points[i - 1].x) * t, points[i - 1].y + (points[i].y - points[i - 1].y) * t};
}

// How far the line strays from the chord between arc lengths `from` and `to`.
double strayFromChord(const std::vector<PagePoint>& points, const std::vector<double>& along, double from, double to) {
  const PagePoint a = pointAt(points, along, from), b = pointAt(points, along, to);
  const double length = distance(a, b);
  // Where the ends coincide, as on a small closed loop, there is no chord to follow; the huge
  // value makes the caller reject the place.
  if (length <= 0) return 1e9;
  double most = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (along[i] <= from || along[i] >= to) continue;
    // The cross product divided by the chord's length is the vertex's perpendicular distance from
    // the chord.
    const double cross = (b.x - a.x) * (points[i].y - a.y) - (b.y - a.y) * (points[i].x - a.x);
    most = std::max(most, std::fabs(cross) / length);
  }
  return most;
}

}  // namespace

Box LineLabel::bounds() const {
  const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  // The extent of a turned rectangle: at 90 degrees width and height change places. The clearance
  // is added on every side.
  const double w = width * c + height * s, h = width * s + height * c;
  return Box{x - w / 2 - kClearance, y - h / 2 - kClearance, w + 2 * kClearance, h + 2 * kClearance};
}

bool mayCarryLabel(const LabelledLine& line) {
  if (line.points.size() < 2 || line.label.empty()) return false;
  double length = 0;
  for (std::size_t i = 1; i < line.points.size(); ++i) length += distance(line.points[i - 1], line.points[i]);
  // The exact complement of the length test in placeLineLabels, on a length summed in the same
  // order; change both together, or lines dropped here could have carried a label.
  return !(length < 4 * textWidth(line.label, kLineLabelSize));
}

std::vector<LineLabel> placeLineLabels(const std::vector<LabelledLine>& lines, const Box& map, std::vector<Box>& taken) {
  std::vector<LineLabel> placed;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<PagePoint>& points = lines[n].points;
    if (points.size() < 2 || lines[n].label.empty()) continue;
    std::vector<double> along{0};
    for (std::size_t i = 1; i < points.size(); ++i) along.push_back(along.back() + distance(points[i - 1], points[i]));
    const double length = along.back();
    const double width = textWidth(lines[n].label, kLineLabelSize), height = lineHeight(kLineLabelSize);
    if (length < 4 * width) continue;
    // Candidates every tenth of the spacing; one label a stretch of the spacing.
    const int stretches = std::max(1, static_cast<int>(length / kSpacing));
    // A line of 500 points has two stretches of 250, one of 150 a single stretch.
    for (int k = 0; k < stretches; ++k) {
      const double start = length * k / stretches, end = length * (k + 1) / stretches;
      const double middle = (start + end) / 2;
      // With w the label's width, the offsets run 0, w/2, -w/2, w, -w and so on, until the label
      // would leave its stretch.
      for (double offset = 0; offset <= (end - start) / 2 - width / 2; offset = offset > 0 ? -offset : -offset + width / 2) {
        const double s = middle + offset;
        if (s - width / 2 < 0 || s + width / 2 > length) continue;
        // With a line height of about 7.6 points the line may stray about 2.3 points from the
        // chord under the text.
        if (strayFromChord(points, along, s - width / 2, s + width / 2) > height * 0.3) continue;
        const PagePoint a = pointAt(points, along, s - width / 2), b = pointAt(points, along, s + width / 2);
        double angle = std::atan2(b.y - a.y, b.x - a.x);
        // Turning by half a circle keeps the text upright: a line running at 170 degrees gets a
        // label at -10.
        if (angle > std::numbers::pi / 2) angle -= std::numbers::pi;
        if (angle < -std::numbers::pi / 2) angle += std::numbers::pi;
        const PagePoint centre = pointAt(points, along, s);
        LineLabel label{centre.x, centre.y, angle, width, height, lines[n].label, n};
        const Box box = label.bounds();
        if (!box.inside(map)) continue;
        bool clear = true;
        for (const Box& other : taken) clear = clear && !box.overlaps(other);
        if (!clear) continue;
        taken.push_back(box);
        placed.push_back(std::move(label));
        break;
      }
    }
  }
  return placed;
}

}  // namespace kartovan
