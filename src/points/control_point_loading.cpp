#include "points/control_point_loading.h"

#include "dialogue/program_error.h"

namespace kartovan {

namespace {

// Counts are 16-bit: a file of more than 32767 points read is an overflow.
void countOne(Integer& count) {
  if (count == 32767) throw ProgramError(error_code::kOverflow);
  ++count;
}

}  // namespace

ControlPoint readControlPoint(FieldReader& reader) {
  ControlPoint point;
  point.x = reader.readNumber();
  point.y = reader.readNumber();
  point.z = reader.readNumber();
  return point;
}

bool isInsideAreaOfInterest(const ControlPoint& point, const ProgramState& state) {
  return !(point.x < state.minimumX || point.y < state.minimumY || point.x > state.maximumX ||
           point.y > state.maximumY);
}

LoadEnd loadControlPoints(ProgramState& state, FieldReader& reader, const std::function<ControlPoint()>& readPoint) {
  state.readCount = 0;
  state.acceptedCount = 0;
  while (!reader.atEndOfData()) {
    countOne(state.acceptedCount);
    countOne(state.readCount);
    const int position = state.acceptedCount;
    const ControlPoint point = readPoint();
    state.x[position] = point.x;
    state.y[position] = point.y;
    state.z[position] = point.z;
    if (!isInsideAreaOfInterest(point, state)) --state.acceptedCount;
    if (state.acceptedCount == kMaxControlPoints) {
      return reader.atEndOfData() ? LoadEnd::kEndOfData : LoadEnd::kLimitReached;
    }
  }
  return LoadEnd::kEndOfData;
}

LoadEnd loadControlPoints(ProgramState& state, FieldReader& reader) {
  return loadControlPoints(state, reader, [&reader] { return readControlPoint(reader); });
}

}  // namespace kartovan
