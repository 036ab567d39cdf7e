// The Map Coordinate Conversion Sequence through the scripted terminal: the
// selection screen, refused and overflowing option answers, both
// projections applied in place, and the cursor left for the scan summary.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogue/run_control.h"
#include "projection/coordinate_conversion.h"
#include "projection/polyconic.h"
#include "projection/utm.h"
#include "support/test_session.h"
#include "support/screen_text.h"

namespace kartovan {
namespace {

// Runs the coordinate conversion against a scripted terminal and checks both what it prints and
// what it does to the shared program state. A test loads points into the state, queues the
// keystrokes, calls the conversion once, and then reads the screen and the state back. The keys
// must be queued before the call, because the dialogue consumes them while it runs. The conversion
// overwrites latitude and longitude with plane coordinates, so expected values are calculated from
// the separate input table. These nine rows open the expected screen wherever the whole dialogue
// is compared.
const ScreenRows kSelectionRows = {
    "Map Coordinate Conversion Sequence" + std::string(46, '='),
    "",
    "Choose a projection by number:",
    "",
    rowOf({{1, "Option"}, {10, "Projection"}}),
    "",
    rowOf({{1, "1"}, {10, "Universal Transverse Mercator"}}),
    rowOf({{1, "2"}, {10, "Polyconic"}}),
    "",
};

struct LatitudeLongitude {
  Real latitude, longitude;
};

class CoordinateConversionScenario : public ::testing::Test {
 protected:
  // Stores the points from index 1, which leaves element 0 untouched, and sets the accepted count
  // to match. The z-value is the point's own number, so a conversion that altered or reordered
  // heights would show.
  void givenPoints(const std::vector<LatitudeLongitude>& points) {
    ProgramState& state = t.session.state;
    state.acceptedCount = static_cast<Integer>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      state.x[i + 1] = points[i].latitude;
      state.y[i + 1] = points[i].longitude;
      state.z[i + 1] = static_cast<Real>(i + 1);
    }
  }

  // Rows 1 to `count` of the screen.
  ScreenRows firstRows(std::size_t count) const {
    // `count` must not exceed the number of rows on the screen, since the end iterator is formed
    // without a check.
    const ScreenRows rows = screenRows(t.session.console);
    return ScreenRows(rows.begin(), rows.begin() + static_cast<long>(count));
  }

  TestSession t;
};

const std::vector<LatitudeLongitude> kTablePoints = {{30, -97}, {30, -99}, {45, -96}, {35, -100}, {0, -99}};

TEST_F(CoordinateConversionScenario, AnEmptyOptionProjectsEveryPointByUtm) {
  givenPoints(kTablePoints);
  // The lone carriage return accepts option 1, the default shown in angle brackets; -99 then
  // answers the central meridian question.
  t.terminal.type("\r-99\r");
  runCoordinateConversion(t.session);

  ScreenRows expected = kSelectionRows;
  expected.insert(expected.end(), {
                                      "Enter Option <1> =",
                                      "",
                                      rowOf({{1, "Enter the Central Meridian for the UTM Projection"}, {60, "= -99"}}),
                                      "",
                                      "computing projected coordinates...",
                                  });
  EXPECT_EQ(firstRows(14), expected);
  EXPECT_EQ(t.session.console.row(), 14);
  // The text is 34 characters long and no line end follows it, so the cursor waits at column 35 of
  // the same row. The scan summary depends on this to write over the message.
  EXPECT_EQ(t.session.console.column(), 35);  // right behind the text

  const ProgramState& state = t.session.state;
  EXPECT_EQ(state.projectionOption, 1);
  EXPECT_EQ(state.centralMeridian, -99);
  for (std::size_t i = 0; i < kTablePoints.size(); ++i) {
    // Exact equality is intended: the same function is called with the untouched inputs. The
    // rounded table figures below check the function itself.
    const PlanePoint expectedPoint = projectUtm(kTablePoints[i].latitude, kTablePoints[i].longitude, -99);
    EXPECT_EQ(state.x[i + 1], expectedPoint.x) << "point " << i + 1;
    EXPECT_EQ(state.y[i + 1], expectedPoint.y) << "point " << i + 1;
    EXPECT_EQ(state.z[i + 1], static_cast<Real>(i + 1));
  }
  EXPECT_NEAR(state.x[1], 192919, 1);  // the first row of the UTM table
  EXPECT_NEAR(state.y[1], 3320289, 1);
}

TEST_F(CoordinateConversionScenario, InvalidChoicesAreAskedAgainUntilPolyconic) {
  givenPoints(kTablePoints);
  // 2.5 and abc are refused, while 2x is taken as 2, so trailing letters do not spoil a leading
  // number. The final 99 is the meridian.
  t.terminal.type("2.5\rabc\r2x\r99\r");
  runCoordinateConversion(t.session);

  ScreenRows expected = kSelectionRows;
  expected.insert(expected.end(),
                  {
                      "Enter Option <1> = 2.5",
                      "",
                      "ERROR--Invalid choice--please choose again.",
                      "",
                      "Enter Option <1> = abc",
                      "",
                      "ERROR--Invalid choice--please choose again.",
                      "",
                      "Enter Option <1> = 2x",
                      "",
                      "Standard Parallels are 33.000000 and 45.000000",
                      "",
                      rowOf({{1, "Enter the Central Meridian for the Polyconic Projection"}, {60, "= 99"}}),
                      "",
                      "computing projected coordinates...",
                  });
  EXPECT_EQ(firstRows(24), expected);
  // One tone for each of the two refused answers; the accepted ones stay silent.
  EXPECT_EQ(t.terminal.tones, (std::vector<ScriptedTerminal::Tone>{{130, 5}, {130, 5}}));

  const ProgramState& state = t.session.state;
  EXPECT_EQ(state.projectionOption, 2);
  EXPECT_EQ(state.centralMeridian, 99);  // kept as typed
  // A central meridian of 99 gives the results of -99: the Polyconic table.
  EXPECT_NEAR(state.x[1], 194238, 1);
  EXPECT_NEAR(state.y[1], -8824129, 1);
  EXPECT_NEAR(state.x[3], 236504.5f, 0.1f);
  EXPECT_NEAR(state.y[3], -7161400.5f, 0.1f);
  // Calculated with -99 although 99 was typed, in line with the table values above.
  EXPECT_EQ(state.y[5], projectPolyconic(0, -99, -99).y);
}

TEST_F(CoordinateConversionScenario, AnOptionBeyondSixteenBitsEndsTheRun) {
  givenPoints(kTablePoints);
  // 40000 is above 32767, the largest signed 16-bit value, so it raises error 6 instead of a
  // repeated question. The x is the key that the termination prompt waits for.
  t.terminal.type("40000\rx");
  EXPECT_THROW(runCoordinateConversion(t.session), EndRequest);

  EXPECT_EQ(t.row(10), "Enter Option <1> = 40000");
  EXPECT_EQ(t.row(11), "");
  EXPECT_EQ(t.row(12), "ERROR 6 non-recoverable--called from line 3017");
  EXPECT_EQ(t.row(13), "");
  EXPECT_EQ(t.row(14), "press any key to terminate program...");
  EXPECT_EQ(t.terminal.keysLeft(), 0u);
  EXPECT_EQ(t.session.state.projectionOption, 0);
  EXPECT_EQ(t.session.state.x[1], 30);  // nothing converted
}

TEST_F(CoordinateConversionScenario, WithNoAcceptedPointNothingChanges) {
  givenPoints({{30, -97}});
  // The point stays in the arrays while the count drops to 0. Its unchanged coordinates show that
  // the count, not the array contents, limits the conversion, although the dialogue still runs in
  // full.
  t.session.state.acceptedCount = 0;
  // 1.4 is accepted and stored as option 1, unlike the refused 2.5.
  t.terminal.type("1.4\r-99\r");
  runCoordinateConversion(t.session);

  EXPECT_EQ(t.row(14), "computing projected coordinates...");
  EXPECT_EQ(t.session.state.projectionOption, 1);
  EXPECT_EQ(t.session.state.x[1], 30);
  EXPECT_EQ(t.session.state.y[1], -97);
}

}  // namespace
}  // namespace kartovan
