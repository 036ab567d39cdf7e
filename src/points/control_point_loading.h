// Reading the control points of a control point file into the program
// state: three numeric fields per point (X, Y, Z, or latitude, longitude,
// Z), kept when every field is a number and the point lies inside the
// area-of-interest limits, at most 1000 of them (or the state's point
// limit, with true counts). Header lines at the start of the file are passed.
#pragma once

#include <functional>
#include <optional>

#include "dialogue/program_state.h"
#include "fields/field_reader.h"

namespace kartovan {

struct ControlPoint {
  Real x = 0;
  Real y = 0;
  Real z = 0;

  bool operator==(const ControlPoint&) const = default;
};

// Reads the three fields of one point in the order X, Y, Z: nothing when a
// field holds no number at all ("NA", "-"), a point that is read but never
// accepted. Error 62 when the file ends before a field begins.
std::optional<ControlPoint> readControlPoint(FieldReader& reader);

// Limits are inclusive: a point on a limit is kept.
bool isInsideAreaOfInterest(const ControlPoint& point, const ProgramState& state);

enum class LoadEnd {
  kEndOfData,     // the file's data ran out (also right after the 1000th point)
  kLimitReached,  // 1000 (or the limit's) points accepted with data left in the file, which is not read
};

struct LoadResult {
  LoadEnd end = LoadEnd::kEndOfData;
  int headerLines = 0;  // lines passed at the start of the file

  bool operator==(const LoadResult&) const = default;
};

// Passes the header lines, sets the read and accepted counts to 0 and fills
// positions 1 onwards of the control point arrays with the accepted points,
// in file order; a rejected point's position is taken by the next point.
// The end of the data is the end of the file or a remainder of blanks and
// empty lines only. `readPoint` reads one point; the Data Input Sequence
// guards each read as a failing step of its own.
LoadResult loadControlPoints(ProgramState& state, FieldReader& reader,
                             const std::function<std::optional<ControlPoint>()>& readPoint);
LoadResult loadControlPoints(ProgramState& state, FieldReader& reader);

// The same rules over any source of points: `atEndOfData` tells whether a
// point is left, `readPoint` reads it. A point read as nothing (a row of a
// table without a Z value) counts as read and is never accepted.
LoadEnd loadControlPoints(ProgramState& state, const std::function<bool()>& atEndOfData,
                          const std::function<std::optional<ControlPoint>()>& readPoint);

}  // namespace kartovan
