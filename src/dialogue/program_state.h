// The program state: every value that passes from one sequence to the next.
// Created at start with every number 0 and every text empty; a value keeps
// what a sequence last stored in it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/grid_geometry.h"
#include "fields/real.h"
#include "grid_save/grid_save_header.h"

namespace kartovan {

// Where the map goes: the screen, the printer, or a file of that name.
struct MapDestination {
  enum class Kind { kScreen, kPrinter, kFile };
  Kind kind = Kind::kScreen;
  std::string fileName;  // a file's only

  bool operator==(const MapDestination&) const = default;
};

inline constexpr int kMaxControlPoints = 1000;
inline constexpr int kMaxCoefficients = 45;

// The class width of a map's contour levels, the lowest contour value and
// the upper bound of the last key line.
struct ContourLevels {
  Real interval = 0;
  Real lowest = 0;
  Real highest = 0;
};

// The values the Contouring Sequence reads from the grid-save file and
// derives from them, and the destination answers.
struct ContouringState {
  std::string title;
  GridSaveHeader header;  // Z-minimum and Z-maximum widened by the node scan

  Real xRange = 0, yRange = 0, zRange = 0;
  Integer classCount = 0;
  ContourLevels levels;

  MapDestination destination;
  Integer charactersPerPanel = 0;
};

// Which of the points within the search radius an inverse-distance node
// uses; the dialogue leaves them all unset, every point within the radius.
// A point coincident with the node is looked for first, over every point
// within the radius, and wins whatever these say.
struct PointSearchOptions {
  std::size_t maxPoints = 0;     // the nearest this many (ties in acceptance order); 0: all
  std::size_t minPoints = 0;     // fewer used: the node is undefined
  int sectors = 0;               // 0, 4 or 8 sectors counter-clockwise from +X, each half-open
  std::size_t minPerSector = 0;  // a sector holding fewer of the points used: the node is undefined

  bool any() const { return maxPoints != 0 || minPoints != 0 || (sectors != 0 && minPerSector != 0); }
  bool operator==(const PointSearchOptions&) const = default;
};

struct ProgramState {
  // File identification
  std::string gridSaveFilespec;
  std::string controlPointFilespec;

  // Data input; the control point arrays use positions 1 to the accepted
  // count. They hold kMaxControlPoints points, the dialogue's rule; a
  // companion run given a point limit grows them as it accepts points.
  std::string mapTitle;
  Real minimumX = 0, minimumY = 0, maximumX = 0, maximumY = 0;
  std::vector<Real> x = std::vector<Real>(kMaxControlPoints + 1);
  std::vector<Real> y = std::vector<Real>(kMaxControlPoints + 1);
  std::vector<Real> z = std::vector<Real>(kMaxControlPoints + 1);
  Integer readCount = 0;
  Integer acceptedCount = 0;
  // A companion run's point limit in place of the dialogue's rule (at most
  // kMaxControlPoints, counted in 16 bits): unset keeps that rule, 0 is no
  // limit. With a limit the counts below are the true ones, and the two
  // above hold them up to 32767.
  std::optional<std::size_t> pointLimit;
  std::size_t pointsRead = 0;
  std::size_t pointsAccepted = 0;

  // Data extent
  Real xMinimum = 0, xMaximum = 0, yMinimum = 0, yMaximum = 0, zMinimum = 0, zMaximum = 0;
  Real xRange = 0, yRange = 0, zRange = 0;

  // Map coordinate conversion: 0 none, 1 UTM, 2 Polyconic.
  Integer projectionOption = 0;
  Real centralMeridian = 0;

  // Map geometry
  Real horizontalSpacing = 0;
  Real verticalSpacing = 0;
  GridGeometry grid;
  Integer skipFactor = 0;
  Real columnStep = 0;

  // Algorithm and search radius; coefficients use positions 1 to 45.
  Real algorithmNumber = 0;
  Integer polynomialOrder = 0;
  Integer coefficientCount = 0;
  std::array<Real, kMaxCoefficients + 1> coefficients{};
  Real squaredSearchRadius = 0;
  PointSearchOptions pointSearch;

  ContouringState contouring;
};

// The number of points read.
inline std::size_t readPointCount(const ProgramState& state) {
  if (state.pointLimit) return state.pointsRead;
  return static_cast<std::size_t>(std::max<int>(0, state.readCount));
}

// The number of accepted points in the control point arrays.
inline std::size_t acceptedPointCount(const ProgramState& state) {
  if (state.pointLimit) return state.pointsAccepted;
  return static_cast<std::size_t>(std::max<int>(0, std::min<int>(state.acceptedCount, kMaxControlPoints)));
}

}  // namespace kartovan
