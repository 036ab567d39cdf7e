// Control point loading over arbitrary control point files. The first five
// bytes choose the area-of-interest limits (none, or small whole-number
// limits); the rest is the file. Loading must fail only with input past end
// (62) or overflow (6), keep at most 1000 points, all of them inside the
// limits, without a missing value and in file order, and stop at the limit
// only with data left over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fields/byte_source.h"
#include "fuzz_check.h"
#include "points/control_point_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  using namespace kartovan::fuzz;
  if (size < 5) return 0;
  ProgramState state;
  if ((data[0] & 1) != 0) {
    state.minimumX = static_cast<Real>(static_cast<std::int8_t>(data[1]));
    state.minimumY = static_cast<Real>(static_cast<std::int8_t>(data[2]));
    state.maximumX = static_cast<Real>(static_cast<std::int8_t>(data[3]));
    state.maximumY = static_cast<Real>(static_cast<std::int8_t>(data[4]));
  } else {
    state.minimumX = state.minimumY = -1e32f;
    state.maximumX = state.maximumY = 1e32f;
  }
  const std::string file(reinterpret_cast<const char*>(data) + 5, size - 5);

  // Every point of the file, read one by one, as the expected result.
  std::vector<ControlPoint> inside;
  int read = 0;
  int expectedCode = 0;
  int headerLines = 0;
  {
    MemorySource source(file);
    FieldReader reader(source);
    try {
      headerLines = reader.skipHeaderLines();
      while (!reader.atEndOfData() && static_cast<int>(inside.size()) < kMaxControlPoints) {
        if (read == 32767) throw ProgramError(error_code::kOverflow);  // the count is 16-bit
        const std::optional<ControlPoint> point = readControlPoint(reader);
        ++read;
        if (point && isInsideAreaOfInterest(*point, state)) inside.push_back(*point);
      }
    } catch (const ProgramError& error) {
      expectedCode = error.code();
    }
  }

  MemorySource source(file);
  FieldReader reader(source);
  try {
    const LoadResult result = loadControlPoints(state, reader);
    const LoadEnd end = result.end;
    FUZZ_CHECK(expectedCode == 0);
    FUZZ_CHECK(result.headerLines == headerLines);
    FUZZ_CHECK(end == LoadEnd::kEndOfData || state.acceptedCount == kMaxControlPoints);
    FUZZ_CHECK((end == LoadEnd::kLimitReached) == (state.acceptedCount == kMaxControlPoints && !reader.atEndOfData()));
  } catch (const ProgramError& error) {
    FUZZ_CHECK(error.code() == error_code::kInputPastEnd || error.code() == error_code::kOverflow);
    FUZZ_CHECK(error.code() == expectedCode);
    return 0;
  }
  FUZZ_CHECK(state.readCount == read);
  FUZZ_CHECK(state.acceptedCount == static_cast<int>(inside.size()));
  for (int i = 1; i <= state.acceptedCount; ++i) {
    const ControlPoint point{state.x[i], state.y[i], state.z[i]};
    FUZZ_CHECK(point == inside[static_cast<std::size_t>(i - 1)]);
    FUZZ_CHECK(isProgramReal(point.x) && isProgramReal(point.y) && isProgramReal(point.z));
  }
  return 0;
}
