/*
 * Fills the state's control point arrays from a source of points, keeping those that are complete
 * and inside the area limits. Each overload feeds the next: one supplies readControlPoint, one
 * passes the header lines and wraps the reader's end test, and the last runs the loop or, when the
 * state holds a point limit, hands over to loadWithPointLimit. The fixed loop claims a position
 * before reading and gives it back on rejection, while the limited loop appends accepted points
 * only.
 */
#include "points/control_point_loading.h"

#include <algorithm>
#include <vector>

#include "fields/plain_point.h"
#include "fields/program_error.h"

namespace kartovan {

namespace {

// Counts are 16-bit: a file of more than 32767 points read is an overflow.
void countOne(Integer& count) {
  // Tested before the increment, so the count stops at 32767 and the next point throws.
  if (count == 32767) throw ProgramError(error_code::kOverflow);
  ++count;
}

}  // namespace

std::optional<ControlPoint> readControlPoint(FieldReader& reader) {
  Real plain[3];
  if (readPlainPoint(reader, plain)) return ControlPoint{plain[0], plain[1], plain[2]};
  ControlPoint point;
  bool missing = false;
  // All three fields are read even after a missing one, so that the next point starts at its own
  // X.
  for (Real* coordinate : {&point.x, &point.y, &point.z}) {
    const NumericField field = reader.readNumericField();
    *coordinate = field.value;
    missing = missing || field.missing;
  }
  if (missing) return std::nullopt;
  return point;
}

bool isInsideAreaOfInterest(const ControlPoint& point, const ProgramState& state) {
  return !(point.x < state.minimumX || point.y < state.minimumY || point.x > state.maximumX ||
           point.y > state.maximumY);
}

namespace {

// A companion run's point limit: the same rules with true counts, the
// arrays grown as points are accepted.
LoadEnd loadWithPointLimit(ProgramState& state, std::size_t limit, const std::function<bool()>& atEndOfData,
                           const std::function<std::optional<ControlPoint>()>& readPoint) {
  constexpr std::size_t kCountRange = 32767;
  // Slot 0 stays as a filler, so the first accepted point lands at position 1.
  for (std::vector<Real>* axis : {&state.x, &state.y, &state.z}) axis->resize(1);
  state.pointsRead = 0;
  state.pointsAccepted = 0;
  LoadEnd end = LoadEnd::kEndOfData;
  while (!atEndOfData()) {
    // Reached only with data left, so a file holding exactly the limit's number of points ends as
    // kEndOfData.
    if (limit != 0 && state.pointsAccepted == limit) {
      end = LoadEnd::kLimitReached;
      break;
    }
    ++state.pointsRead;
    const std::optional<ControlPoint> point = readPoint();
    if (!point || !isInsideAreaOfInterest(*point, state)) continue;
    state.x.push_back(point->x);
    state.y.push_back(point->y);
    state.z.push_back(point->z);
    ++state.pointsAccepted;
  }
  // Positions up to the dialogue's limit stay there, as in every state.
  for (std::vector<Real>* axis : {&state.x, &state.y, &state.z}) {
    if (axis->size() < kMaxControlPoints + 1) axis->resize(kMaxControlPoints + 1);
  }
  state.readCount = static_cast<Integer>(std::min(state.pointsRead, kCountRange));
  state.acceptedCount = static_cast<Integer>(std::min(state.pointsAccepted, kCountRange));
  return end;
}

}  // namespace

LoadEnd loadControlPoints(ProgramState& state, const std::function<bool()>& atEndOfData,
                          const std::function<std::optional<ControlPoint>()>& readPoint) {
  if (state.pointLimit) return loadWithPointLimit(state, *state.pointLimit, atEndOfData, readPoint);
  state.readCount = 0;
  state.acceptedCount = 0;
  while (!atEndOfData()) {
    // Both counts rise before the read, so a read that throws leaves its point counted: "1 2 3"
    // then "4 5" ends with readCount 2.
    countOne(state.acceptedCount);
    countOne(state.readCount);
    const int position = state.acceptedCount;
    const std::optional<ControlPoint> point = readPoint();
    if (point) {
      state.x[position] = point->x;
      state.y[position] = point->y;
      state.z[position] = point->z;
    }
    // Giving the position back lets the next point overwrite the values just stored.
    if (!point || !isInsideAreaOfInterest(*point, state)) --state.acceptedCount;
    // Returning here keeps `position` from ever passing kMaxControlPoints.
    if (state.acceptedCount == kMaxControlPoints) {
      return atEndOfData() ? LoadEnd::kEndOfData : LoadEnd::kLimitReached;
    }
  }
  return LoadEnd::kEndOfData;
}

LoadResult loadControlPoints(ProgramState& state, FieldReader& reader,
                             const std::function<std::optional<ControlPoint>()>& readPoint) {
  LoadResult result;
  // Must come before the loop, which would count a header line's words as points with missing
  // values.
  result.headerLines = reader.skipHeaderLines();
  result.end = loadControlPoints(state, [&reader] { return reader.atEndOfData(); }, readPoint);
  return result;
}

LoadResult loadControlPoints(ProgramState& state, FieldReader& reader) {
  return loadControlPoints(state, reader, [&reader] { return readControlPoint(reader); });
}

}  // namespace kartovan
