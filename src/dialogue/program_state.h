// The program state: every value that passes from one sequence to the next.
// Created at start with every number 0 and every text empty; a value keeps
// what a sequence last stored in it.
#pragma once

#include <array>
#include <string>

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

struct ProgramState {
  // File identification
  std::string gridSaveFilespec;
  std::string controlPointFilespec;

  // Data input; the control point arrays use positions 1 to kMaxControlPoints.
  std::string mapTitle;
  Real minimumX = 0, minimumY = 0, maximumX = 0, maximumY = 0;
  std::array<Real, kMaxControlPoints + 1> x{}, y{}, z{};
  Integer readCount = 0;
  Integer acceptedCount = 0;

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

  ContouringState contouring;
};

}  // namespace kartovan
