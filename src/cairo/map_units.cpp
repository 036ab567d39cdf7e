/*
 * Puts coordinates and lengths into words for the frame's ticks and the scale bar. Both entry
 * points branch on the kind of unit: plain numbers, a linear unit with a name or in metres, or
 * degrees. Lengths in metres go through metresText, which settles between m and km, and the scale
 * bar is rounded in the unit it shows before being converted back to map units.
 */
#include "cairo/map_units.h"

#include <cmath>
#include <numbers>

#include "cairo/round_numbers.h"

namespace kartovan {

namespace {

// The longest 1, 2 or 5 times a power of ten not above `most`.
double roundLengthAtMost(double most) {
  // The negated comparison also turns away NaN, which would fail every comparison below.
  if (!(most > 0) || !std::isfinite(most)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  for (double step : {5.0, 2.0, 1.0}) {
    // The tolerance lets a value that rounding left just under a round length still reach it. For
    // 16 the power is 10; 50 and 20 are too long, so 10 is returned.
    if (step * power <= most * (1 + 1e-12)) return step * power;
  }
  // Reached when rounding in log10 gives a power just above `most`; half of it is 5 times the next
  // lower power.
  return power / 2;
}

// The step, not the value, chooses the unit, so all the labels of one axis agree: with a step of
// 500, 1500 stays in metres.
std::string metresText(double metres, double step) {
  if (step >= 1000) return plainNumber(metres / 1000, decimalsOfStep(step / 1000)) + " km";
  return plainNumber(metres, decimalsOfStep(step)) + " m";
}

// Metres along a parallel per degree of longitude, on a sphere of the
// Earth's mean radius: a scale bar's length, not a survey.
double metresPerDegree(double latitude) {
  // About 111.2 km at the equator and half of that at latitude 60.
  constexpr double kEarthRadius = 6371008.8;
  return kEarthRadius * std::numbers::pi / 180 * std::cos(latitude * std::numbers::pi / 180);
}

}  // namespace

std::string tickLabel(double value, double step, const MapUnits& units, Axis axis) {
  switch (units.kind) {
    case MapUnits::Kind::kNone:
      return plainNumber(value, decimalsOfStep(step));
    case MapUnits::Kind::kLinear:
      // An empty name means metres: value and step are both scaled, so a unit of 1000 m with a
      // step of 5 is labelled in km.
      if (units.name.empty()) return metresText(value * units.metresPerUnit, step * units.metresPerUnit);
      return plainNumber(value, decimalsOfStep(step)) + " " + units.name;
    case MapUnits::Kind::kDegrees: {
      const std::string number = plainNumber(std::fabs(value), decimalsOfStep(step));
      // Tests the rounded text rather than the value, so a tiny negative that prints as zero gets
      // no hemisphere either.
      if (number.find_first_not_of("0.") == std::string::npos) return number + "\u00B0";
      const char* hemisphere = axis == Axis::kX ? (value < 0 ? "W" : "E") : (value < 0 ? "S" : "N");
      return number + "\u00B0" + hemisphere;
    }
  }
  return "";
}

ScaleBar scaleBarFor(double frameWidthUnits, const MapUnits& units) {
  ScaleBar bar;
  if (!(frameWidthUnits > 0) || !std::isfinite(frameWidthUnits)) return bar;
  switch (units.kind) {
    case MapUnits::Kind::kNone:
      bar.mapUnits = roundLengthAtMost(frameWidthUnits * 0.4);
      bar.label = plainNumber(bar.mapUnits, decimalsOfStep(bar.mapUnits)) + " map units";
      break;
    case MapUnits::Kind::kLinear:
      if (units.name.empty()) {
        const double metres = roundLengthAtMost(frameWidthUnits * units.metresPerUnit * 0.4);
        // A frame 40 units wide with 1000 m per unit allows 16000 m; the bar takes 10000 m, which
        // is 10 map units.
        bar.mapUnits = metres / units.metresPerUnit;
        bar.label = metresText(metres, metres);
      } else {
        bar.mapUnits = roundLengthAtMost(frameWidthUnits * 0.4);
        bar.label = plainNumber(bar.mapUnits, decimalsOfStep(bar.mapUnits)) + " " + units.name;
      }
      break;
    case MapUnits::Kind::kDegrees: {
      const double perDegree = metresPerDegree(units.centreLatitude);
      // Close to a pole a degree of longitude shrinks towards nothing and no sensible bar exists;
      // the empty one is returned.
      if (!(perDegree > 1)) return bar;
      const double metres = roundLengthAtMost(frameWidthUnits * perDegree * 0.4);
      bar.mapUnits = metres / perDegree;
      bar.label = metresText(metres, metres);
      break;
    }
  }
  // Also true for NaN, as from 0 / 0 when metresPerUnit is 0. Callers test mapUnits, and the label
  // must not outlive it.
  if (!(bar.mapUnits > 0)) bar.label.clear();
  return bar;
}

}  // namespace kartovan
