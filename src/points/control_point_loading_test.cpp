#include "points/control_point_loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

class ControlPointLoading : public ::testing::Test {
 protected:
  ControlPointLoading() {
    state.minimumX = -1e32f;
    state.minimumY = -1e32f;
    state.maximumX = 1e32f;
    state.maximumY = 1e32f;
  }

  LoadEnd load(const std::string& bytes) {
    MemorySource source(bytes);
    FieldReader reader(source);
    const LoadResult result = loadControlPoints(state, reader);
    headerLines = result.headerLines;
    return result.end;
  }

  int errorCodeOfLoading(const std::string& bytes) {
    try {
      load(bytes);
    } catch (const ProgramError& error) {
      return error.code();
    }
    return 0;
  }

  std::vector<ControlPoint> accepted() const {
    std::vector<ControlPoint> points;
    for (int p = 1; p <= state.acceptedCount; ++p) points.push_back({state.x[p], state.y[p], state.z[p]});
    return points;
  }

  ProgramState state;
  int headerLines = 0;
};

// "x y z\r\n" lines for the points 1..count, with x = y = the point's number.
std::string numberedPoints(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(10 * i) + "\r\n";
  }
  return bytes;
}

TEST_F(ControlPointLoading, LayoutsOfTheSamePointsReadAlike) {
  const std::vector<ControlPoint> expected = {{1.5f, 2.5f, 10}, {3, 4, 5}};
  const std::vector<std::string> layouts = {
      "1.5,2.5,10\r\n3,4,5\r\n",            // one point per line, commas
      "1.5 2.5 10\r\n3 4 5\r\n",            // one point per line, blanks
      "1.5 2.5 10 3 4 5\r\n",               // both points on one line
      "1.5\r\n2.5 10 3\r\n4\r\n5",          // across lines, last line without a line end
      "1.5\t2.5\t10\r\n3\t4\t5\r\n",        // tab-separated export
      "1.5 2.5 10\r\n3 4 5\r\n\x1A",        // ended by the end mark
      "1.5 2.5 10\r\n3 4 5\x1A" "7 8 9\r\n",  // nothing past the end mark is read
  };
  for (const std::string& bytes : layouts) {
    EXPECT_EQ(load(bytes), LoadEnd::kEndOfData) << "«" << bytes << "»";
    EXPECT_EQ(state.readCount, 2) << "«" << bytes << "»";
    EXPECT_EQ(accepted(), expected) << "«" << bytes << "»";
  }
}

TEST_F(ControlPointLoading, TrailingBlankLinesAndBlanksEndTheData) {
  const std::vector<std::string> endings = {
      "\r\n", "\r\n\r\n\r\n", "   ", " \t \r\n", "\n\n", std::string("\r\n\0\0", 4), "\r\n\r\n\x1A" "1 2",
  };
  for (const std::string& ending : endings) {
    EXPECT_EQ(load("1 2 3\r\n4 5 6" + ending), LoadEnd::kEndOfData);
    EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{1, 2, 3}, {4, 5, 6}}));
  }
}

TEST_F(ControlPointLoading, AnEmptyLineInsideTheDataIsAFieldOfZero) {
  // The fields 1 2 3 0 4 5 6: the second point is (0, 4, 5) and a third
  // point begins with 6 and runs past the end.
  EXPECT_EQ(errorCodeOfLoading("1 2 3\r\n\r\n4 5 6\r\n"), error_code::kInputPastEnd);
  EXPECT_EQ(state.readCount, 3);
  EXPECT_EQ(state.x[2], 0);
  EXPECT_EQ(state.y[2], 4);
  EXPECT_EQ(state.z[2], 5);
}

TEST_F(ControlPointLoading, AFileEndingInsideAPointIsInputPastTheEnd) {
  EXPECT_EQ(errorCodeOfLoading("1 2 3\r\n4 5\r\n"), error_code::kInputPastEnd);
  EXPECT_EQ(errorCodeOfLoading("1 2 3\r\n4"), error_code::kInputPastEnd);
}

// The same file with each of the line ends people's systems write.
std::vector<std::string> withEveryLineEnd(const std::string& crLf) {
  std::vector<std::string> forms = {crLf, "", ""};
  for (std::size_t i = 0; i < crLf.size(); ++i) {
    if (crLf.compare(i, 2, "\r\n") == 0) {
      forms[1] += '\n';
      forms[2] += '\r';
      ++i;
    } else {
      forms[1] += crLf[i];
      forms[2] += crLf[i];
    }
  }
  return forms;
}

TEST_F(ControlPointLoading, LineFeedAndCarriageReturnOnlyFilesReadAsTheirCrLfTwin) {
  const std::vector<std::string> files = {
      "10 20 30\r\n40 50 60\r\n",
      "10,20,30\r\n40,50,60",
      "10 20 30 \r\n40 50 60 \r\n\r\n",
      "10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n\x1A",
      "10\t20\t30\r\n\r\n40\t50\r\n",  // an empty line is a field of 0 in every form
  };
  for (const std::string& crLf : files) {
    const int twinCode = errorCodeOfLoading(crLf);
    const ProgramState twin = state;
    for (const std::string& form : withEveryLineEnd(crLf)) {
      EXPECT_EQ(errorCodeOfLoading(form), twinCode) << "«" << form << "»";
      EXPECT_EQ(state.readCount, twin.readCount) << "«" << form << "»";
      EXPECT_EQ(state.acceptedCount, twin.acceptedCount) << "«" << form << "»";
      for (int p = 1; p <= twin.readCount; ++p) {
        EXPECT_EQ(state.z[p], twin.z[p]) << "«" << form << "» point " << p;
      }
    }
  }
  EXPECT_EQ(load("10 20 30\n40 50 60\n"), LoadEnd::kEndOfData);
  EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{10, 20, 30}, {40, 50, 60}}));
}

TEST_F(ControlPointLoading, HeaderLinesAtTheStartArePassed) {
  struct Case {
    std::string bytes;
    int headerLines;
  };
  const std::vector<Case> cases = {
      {"x y z\r\n1 2 3\r\n4 5 6\r\n", 1},
      {"lat,lon,no2\n1,2,3\n4,5,6\n", 1},
      {"\"X (m)\",\"Y (m)\",\"Z 1990\"\r\n1,2,3\r\n4,5,6", 1},  // digits inside quotes are text
      {"\xEF\xBB\xBF" "Easting\tNorthing\tHeight\r\n1\t2\t3\r\n4\t5\t6\r\n", 1},
      {"Survey of Davis\r\nX,Y,Z\r\n1 2 3 4 5 6", 2},
      {"\xEF\xBB\xBF" "1 2 3\r\n4 5 6\r\n", 0},  // a byte order mark alone
  };
  for (const Case& c : cases) {
    load(c.bytes);
    EXPECT_EQ(headerLines, c.headerLines) << "«" << c.bytes << "»";
    EXPECT_EQ(state.readCount, 2) << "«" << c.bytes << "»";
    EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{1, 2, 3}, {4, 5, 6}})) << "«" << c.bytes << "»";
  }
  // A line holding a number is data, whatever else it holds; a text line
  // after the start is a point whose fields are missing values.
  load("NA 2 3\r\n4 5 6\r\n");
  EXPECT_EQ(headerLines, 0);
  EXPECT_EQ(state.readCount, 2);
  EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{4, 5, 6}}));
  load("1 2 3\r\nx y z\r\n4 5 6\r\n");
  EXPECT_EQ(state.readCount, 3);
  EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{1, 2, 3}, {4, 5, 6}}));
  // An empty first line keeps its meaning: a field of 0.
  EXPECT_EQ(errorCodeOfLoading("\r\n1 2 3\r\n"), error_code::kInputPastEnd);
  EXPECT_EQ(headerLines, 0);
  // A file of header lines only holds no point.
  load("x y z\r\n");
  EXPECT_EQ(headerLines, 1);
  EXPECT_EQ(state.readCount, 0);
}

TEST_F(ControlPointLoading, PointsWithMissingValuesAreReadButNotAccepted) {
  for (const std::string missing : {"NA", "NaN", "nan", "Inf", "-", "?", "missing", "\"\"", "."}) {
    load("1 2 3\r\n4 5 " + missing + "\r\n" + missing + ",8,9\r\n10 11 12\r\n");
    EXPECT_EQ(state.readCount, 4) << missing;
    EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{1, 2, 3}, {10, 11, 12}})) << missing;
  }
  // A spreadsheet export quotes every field: its header is passed and its
  // numbers are read.
  EXPECT_EQ(load("\"X\",\"Y\",\"Z\"\r\n\"1\",\"2\",\"3\"\r\n\"4\",\"5\",\"NA\"\r\n\"10\",\"11\",\"12\"\r\n"),
            LoadEnd::kEndOfData);
  EXPECT_EQ(headerLines, 1);
  EXPECT_EQ(state.readCount, 3);
  EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{1, 2, 3}, {10, 11, 12}}));
  // An empty field is 0 and a number followed by text is the number.
  load("1,,3\r\n4 5 6m\r\n7 8 1.#INF\r\n");
  EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{1, 0, 3}, {4, 5, 6}, {7, 8, 1}}));
}

TEST_F(ControlPointLoading, EmptyFilesReadNoPoint) {
  for (const std::string bytes : {"", "\x1A", "\x1A" "1 2 3", "\r\n  \r\n"}) {
    state.readCount = 7;
    state.acceptedCount = 7;
    EXPECT_EQ(load(bytes), LoadEnd::kEndOfData);
    EXPECT_EQ(state.readCount, 0);
    EXPECT_EQ(state.acceptedCount, 0);
  }
}

TEST_F(ControlPointLoading, LimitsAreInclusiveAndRejectedPointsAreOverwritten) {
  state.minimumX = 1;
  state.minimumY = 2;
  state.maximumX = 5;
  state.maximumY = 6;
  state.acceptedCount = 9;  // stale counts of an earlier run
  state.readCount = 9;
  load(
      "0.9999999 3 1\r\n"  // X below its minimum
      "1 2 2\r\n"          // on both minima
      "5 7 3\r\n"          // Y above its maximum
      "3 1.9999999 4\r\n"  // Y below its minimum
      "5 6 5\r\n"          // on both maxima
      "5.000001 4 6\r\n"   // X above its maximum
      "3 4 7\r\n");
  EXPECT_EQ(state.readCount, 7);
  EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{1, 2, 2}, {5, 6, 5}, {3, 4, 7}}));
}

TEST_F(ControlPointLoading, EmptyLimitAnswersKeepOnlyTheOrigin) {
  state.minimumX = state.minimumY = state.maximumX = state.maximumY = 0;
  load("0 0 1\r\n0 1 2\r\n-1 0 3\r\n0 0 4\r\n");
  EXPECT_EQ(state.readCount, 4);
  EXPECT_EQ(accepted(), (std::vector<ControlPoint>{{0, 0, 1}, {0, 0, 4}}));
}

TEST_F(ControlPointLoading, AMinimumAboveTheMaximumRejectsEveryPoint) {
  state.minimumX = 10;
  state.maximumX = 5;
  EXPECT_EQ(load(numberedPoints(20)), LoadEnd::kEndOfData);
  EXPECT_EQ(state.readCount, 20);
  EXPECT_EQ(state.acceptedCount, 0);
}

TEST_F(ControlPointLoading, ExactlyAThousandPointsAreAllRead) {
  for (const std::string ending : {"", "\r\n\r\n", "\x1A"}) {
    EXPECT_EQ(load(numberedPoints(1000) + ending), LoadEnd::kEndOfData);
    EXPECT_EQ(state.readCount, 1000);
    EXPECT_EQ(state.acceptedCount, 1000);
    EXPECT_EQ(state.x[1000], 1000);
    EXPECT_EQ(state.z[1000], 10000);
  }
}

TEST_F(ControlPointLoading, TheThousandthAcceptedPointStopsTheReading) {
  MemorySource source(numberedPoints(1001));
  FieldReader reader(source);
  EXPECT_EQ(loadControlPoints(state, reader).end, LoadEnd::kLimitReached);
  EXPECT_EQ(state.readCount, 1000);
  EXPECT_EQ(state.acceptedCount, 1000);
  EXPECT_EQ(reader.readNumber(), 1001);  // the 1001st point was never read
}

TEST_F(ControlPointLoading, TheLimitCountsAcceptedPoints) {
  // 1500 points, of which the 200 from the 301st to the 500th lie beyond the
  // Y maximum: the 1000th accepted point is the 1200th read.
  state.maximumY = 1;
  std::string bytes;
  for (int i = 1; i <= 1500; ++i) {
    const bool rejected = i > 300 && i <= 500;
    bytes += std::to_string(i) + (rejected ? " 5 " : " 0 ") + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(load(bytes), LoadEnd::kLimitReached);
  EXPECT_EQ(state.readCount, 1200);
  EXPECT_EQ(state.acceptedCount, 1000);
  EXPECT_EQ(state.z[300], 300);
  EXPECT_EQ(state.z[301], 501);
  EXPECT_EQ(state.z[1000], 1200);
}

TEST_F(ControlPointLoading, EachPointIsReadThroughTheGivenReader) {
  MemorySource source(numberedPoints(3));
  FieldReader reader(source);
  int reads = 0;
  loadControlPoints(state, reader, [&] {
    ++reads;
    return readControlPoint(reader);
  });
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(state.acceptedCount, 3);
}

// A point read as nothing is counted and its position taken by the next
// point; the 1000 limit counts accepted points only, and a source still
// holding points after the 1000th reports the limit.
TEST_F(ControlPointLoading, PointsReadAsNothingAreCountedButNeverAccepted) {
  int next = 0;
  const int total = 1201;
  const auto atEnd = [&] { return next == total; };
  const auto read = [&]() -> std::optional<ControlPoint> {
    ++next;
    if (next % 6 == 0) return std::nullopt;
    return ControlPoint{static_cast<Real>(next), 0, static_cast<Real>(next)};
  };
  EXPECT_EQ(loadControlPoints(state, atEnd, read), LoadEnd::kLimitReached);
  EXPECT_EQ(state.readCount, 1199);  // the 1000th accepted point is the 1199th read
  EXPECT_EQ(state.acceptedCount, 1000);
  EXPECT_EQ(state.z[5], 5);
  EXPECT_EQ(state.z[6], 7);
  EXPECT_EQ(state.z[1000], 1199);
}

}  // namespace
}  // namespace kartovan

namespace kartovan {
namespace {

// A companion's point limit replaces the 1000-point rule: true counts past
// the 16-bit range, arrays grown, the limit's own stop, the area limits
// applied as before.
TEST(ControlPointLoadingWithALimit, AcceptsUpToTheLimitWithTrueCounts) {
  struct Case {
    std::size_t limit;  // 0: none
    int points;
    LoadEnd end;
    std::size_t read, accepted;
  };
  const Case cases[] = {
      {1500, 2000, LoadEnd::kLimitReached, 1500, 1500},
      {2000, 2000, LoadEnd::kEndOfData, 2000, 2000},
      {0, 40000, LoadEnd::kEndOfData, 40000, 40000},
      {10, 5, LoadEnd::kEndOfData, 5, 5},
  };
  for (const Case& c : cases) {
    ProgramState state;
    state.minimumX = state.minimumY = -1e32f;
    state.maximumX = state.maximumY = 1e32f;
    state.pointLimit = c.limit;
    MemorySource source(numberedPoints(c.points));
    FieldReader reader(source);
    const std::string what = "limit " + std::to_string(c.limit) + ", " + std::to_string(c.points) + " points";
    EXPECT_EQ(loadControlPoints(state, reader).end, c.end) << what;
    EXPECT_EQ(state.pointsRead, c.read) << what;
    EXPECT_EQ(acceptedPointCount(state), c.accepted) << what;
    EXPECT_EQ(state.acceptedCount, static_cast<Integer>(std::min<std::size_t>(c.accepted, 32767))) << what;
    EXPECT_EQ(state.x[c.accepted], static_cast<Real>(c.accepted)) << what;
    EXPECT_EQ(state.z[c.accepted], static_cast<Real>(10 * c.accepted)) << what;
    EXPECT_GE(state.x.size(), std::size_t{kMaxControlPoints + 1}) << what;
  }
}

TEST(ControlPointLoadingWithALimit, RejectedPointsCountAsReadOnly) {
  ProgramState state;
  state.minimumX = state.minimumY = 3;
  state.maximumX = state.maximumY = 1e32f;
  state.pointLimit = 4;
  MemorySource source(numberedPoints(10));
  FieldReader reader(source);
  EXPECT_EQ(loadControlPoints(state, reader).end, LoadEnd::kLimitReached);
  EXPECT_EQ(state.pointsRead, 6u);  // 1 and 2 rejected, 3 to 6 accepted
  ASSERT_EQ(acceptedPointCount(state), 4u);
  EXPECT_EQ(state.x[1], 3);
  EXPECT_EQ(state.x[4], 6);
}

}  // namespace
}  // namespace kartovan
