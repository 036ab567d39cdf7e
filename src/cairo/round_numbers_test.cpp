/*
 * Runs the number, unit and text helpers over tables of worked cases, comparing results with
 * expected values and strings. The number tests cover round steps, plain decimals and class
 * bounds; the unit tests build tick labels and scale bars from a fresh set of map units for each
 * test; the last one turns raw bytes into displayable UTF-8. The tests share no state, so they can
 * run in any order.
 */
#include "cairo/round_numbers.h"

#include <gtest/gtest.h>

#include "cairo/map_units.h"
#include "cairo/shown_text.h"

namespace kartovan {
namespace {

TEST(RoundNumbers, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  // A rough step that is already round stays as it is (1 gives 1), while the least excess moves it
  // to the next one: 1.01 gives 2, and 7 passes 5 to reach 10.
  const struct {
    double rough, step;
    int decimals;
  } cases[] = {{0.7, 1, 0}, {1, 1, 0}, {1.01, 2, 0}, {3, 5, 0}, {7, 10, 0}, {0.03, 0.05, 2}, {0.3, 0.5, 1}, {140, 200, 0}, {4500, 5000, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(roundStepAtLeast(c.rough), c.step) << c.rough;
    EXPECT_EQ(decimalsOfStep(c.step), c.decimals) << c.step;
  }
  // 0.25 is not 1, 2 or 5 times a power of ten, so it stands outside the table: it needs two
  // decimals although it is larger than 0.1.
  EXPECT_EQ(decimalsOfStep(0.25), 2);
}

// The legend's bounds: plain decimals, as few as tell them apart, never an exponent.
TEST(RoundNumbers, BoundsReadAsPlainNumbersThatTellThemApart) {
  // In the first case the gap is 13.5, so a text may be off by 0.135 at most. Without decimals
  // 688.5 would be off by 0.5, hence one decimal for the whole list, even for 702.
  const struct {
    std::vector<double> values;
    std::vector<std::string> texts;
  } cases[] = {
      {{688.5, 702, 715.5}, {"688.5", "702.0", "715.5"}},
      {{0, 50, 100}, {"0", "50", "100"}},
      {{1e6, 2e6}, {"1000000", "2000000"}},
      {{0.000123, 0.000246}, {"0.000123", "0.000246"}},
      {{-0.0001, 0.1}, {"0.0", "0.1"}},  // to a hundredth of the gap, never "-0"
      {{0.1f, 0.2f}, {"0.1", "0.2"}},    // single-precision bounds
  };
  for (const auto& c : cases) EXPECT_EQ(distinctNumbers(c.values), c.texts) << c.texts.front();
  // Dropping the minus sign leaves the requested decimals in place.
  EXPECT_EQ(plainNumber(-0.00001, 2), "0.00");
}

// The tests unpack this by position, so the order of the members must match the names in their
// structured bindings.
struct EachKindOfUnit {
  MapUnits none, metres, feet, degrees;
};
// Fields not set here keep the defaults of MapUnits; the metres entry sets only its kind and takes
// its name and length from them.
EachKindOfUnit eachKindOfUnit() {
  EachKindOfUnit units;
  units.metres.kind = MapUnits::Kind::kLinear;
  units.feet.kind = MapUnits::Kind::kLinear;
  units.feet.name = "ft";
  units.feet.metresPerUnit = 0.3048;
  units.degrees.kind = MapUnits::Kind::kDegrees;
  return units;
}

// Levels read as they were given; the data's ends as few decimals more as
// tell them from the level beside them.
TEST(RoundNumbers, ClassBoundsKeepTheLevelsRoundAndTheEndsApart) {
  // In the first case 9.928 without decimals would read "10" like the level beside it, so it gets
  // one more, while 30.829 already reads "31" beside "30". With only two bounds there is no level
  // to avoid, and 9.928 may read "10".
  const struct {
    std::vector<double> bounds;
    std::vector<std::string> texts;
  } cases[] = {
      {{9.928, 10, 12, 14, 30, 30.829}, {"9.9", "10", "12", "14", "30", "31"}},
      {{9.2, 10, 20, 30.829}, {"9", "10", "20", "31"}},
      {{0.95, 1, 1.5, 1.999}, {"0.9", "1.0", "1.5", "2.0"}},
      {{9.928, 30.829}, {"10", "31"}},
  };
  for (const auto& c : cases) EXPECT_EQ(boundNumbers(c.bounds), c.texts) << c.texts.front();
}

TEST(RoundNumbers, TickLabelsAreInTheGridsUnits) {
  const auto [none, metres, feet, degrees] = eachKindOfUnit();
  // Steps of 2000 and 5000 m give kilometres, but steps of 100 and 500 m keep metres, even at
  // 442500. For degrees the sign turns into a hemisphere letter, and 0 has none.
  const struct {
    double value, step;
    const MapUnits& units;
    Axis axis;
    std::string label;
  } cases[] = {
      {2500, 500, none, Axis::kX, "2500"},      {0.5, 0.5, none, Axis::kY, "0.5"},
      {500, 100, metres, Axis::kX, "500 m"},    {442000, 2000, metres, Axis::kY, "442 km"},
      {4415000, 5000, metres, Axis::kY, "4415 km"}, {442500, 500, metres, Axis::kX, "442500 m"},
      {300, 100, feet, Axis::kX, "300 ft"},     {-120, 5, degrees, Axis::kX, "120°W"},
      {35.5, 0.5, degrees, Axis::kY, "35.5°N"}, {-10, 10, degrees, Axis::kY, "10°S"},
      {0, 1, degrees, Axis::kX, "0°"},
  };
  for (const auto& c : cases) EXPECT_EQ(tickLabel(c.value, c.step, c.units, c.axis), c.label) << c.label;
}

TEST(RoundNumbers, TheScaleBarIsARoundLengthInMetresOrTheSystemsUnit) {
  // Not const, because the latitude has to be set before the degrees are measured.
  auto [none, metres, feet, degrees] = eachKindOfUnit();
  degrees.centreLatitude = 60;  // a degree of longitude is about 55.6 km there
  // The bars here take between a fifth and two fifths of the width, as 5 of 12.5. A width of 0
  // gives no length and an empty label.
  const struct {
    double width;
    const MapUnits& units;
    double mapUnits;
    std::string label;
  } cases[] = {
      {6, none, 2, "2 map units"},      {100, none, 20, "20 map units"},   {1, none, 0.2, "0.2 map units"},
      {12.5, none, 5, "5 map units"},   {0, none, 0, ""},                  {30000, metres, 10000, "10 km"},
      {900, metres, 200, "200 m"},      {1000, feet, 200, "200 ft"},
  };
  for (const auto& c : cases) {
    const ScaleBar bar = scaleBarFor(c.width, c.units);
    EXPECT_DOUBLE_EQ(bar.mapUnits, c.mapUnits) << c.label;
    EXPECT_EQ(bar.label, c.label);
  }
  const ScaleBar geographic = scaleBarFor(2, degrees);  // about 111 km wide
  EXPECT_EQ(geographic.label, "20 km");
  // 20 km at about 55.6 km to the degree is roughly 0.36 degrees; the tolerance allows for the
  // rounded 55.6.
  EXPECT_NEAR(geographic.mapUnits, 20 / 55.6, 0.01);
}

TEST(ShownText, EachByteOutsideAWellFormedSequenceBecomesTheReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  // Replacement goes byte by byte, so a sequence cut short after two bytes shows two marks. The
  // case with a zero byte passes its length, as the literal would otherwise end at that byte.
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"H\xC3\xB6he", "H\xC3\xB6he"},              // UTF-8 kept
      {"H\xF6he", "H" + r + "he"},                 // Latin-1
      {"\xE2\x82", r + r},                         // cut short
      {"\xC0\xAF", r + r},                         // overlong
      {"\xED\xA0\x80", r + r + r},                 // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},         // above U+10FFFF
      {"\xF0\x9F\x97\xBA map", "\xF0\x9F\x97\xBA map"},
      {std::string("a\0b", 3), "a" + r + "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownText(c.bytes), c.shown) << c.shown;
    // Showing a text twice must change nothing, which holds because the replacement is itself
    // well-formed UTF-8.
    EXPECT_EQ(shownText(shownText(c.bytes)), shownText(c.bytes));
  }
  EXPECT_EQ(characterCount("H\xC3\xB6he"), 4u);
}

}  // namespace
}  // namespace kartovan
