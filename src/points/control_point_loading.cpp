#include "points/control_point_loading.h"

#include "fields/program_error.h"

namespace kartovan {

namespace {

// Counts are 16-bit: a file of more than 32767 points read is an overflow.
void countOne(Integer& count) {
  if (count == 32767) throw ProgramError(error_code::kOverflow);
  ++count;
}

}  // namespace

std::optional<ControlPoint> readControlPoint(FieldReader& reader) {
  ControlPoint point;
  bool missing = false;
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

LoadEnd loadControlPoints(ProgramState& state, const std::function<bool()>& atEndOfData,
                          const std::function<std::optional<ControlPoint>()>& readPoint) {
  state.readCount = 0;
  state.acceptedCount = 0;
  while (!atEndOfData()) {
    countOne(state.acceptedCount);
    countOne(state.readCount);
    const int position = state.acceptedCount;
    const std::optional<ControlPoint> point = readPoint();
    if (point) {
      state.x[position] = point->x;
      state.y[position] = point->y;
      state.z[position] = point->z;
    }
    if (!point || !isInsideAreaOfInterest(*point, state)) --state.acceptedCount;
    if (state.acceptedCount == kMaxControlPoints) {
      return atEndOfData() ? LoadEnd::kEndOfData : LoadEnd::kLimitReached;
    }
  }
  return LoadEnd::kEndOfData;
}

LoadResult loadControlPoints(ProgramState& state, FieldReader& reader,
                             const std::function<std::optional<ControlPoint>()>& readPoint) {
  LoadResult result;
  result.headerLines = reader.skipHeaderLines();
  result.end = loadControlPoints(state, [&reader] { return reader.atEndOfData(); }, readPoint);
  return result;
}

LoadResult loadControlPoints(ProgramState& state, FieldReader& reader) {
  return loadControlPoints(state, reader, [&reader] { return readControlPoint(reader); });
}

}  // namespace kartovan
