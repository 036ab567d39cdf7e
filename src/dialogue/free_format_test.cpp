/*
 * Checks the text of numbers in three settings: the free form with its sign position, the printed
 * item, which adds a blank behind it, and the record field, which has no blanks. The real tables
 * sit around the limits where positional notation gives way to the E form, and the integer table
 * includes both ends of the 16-bit range.
 */
#include "dialogue/free_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "dialogue/recording_channel.h"

namespace kartovan {
namespace {

struct RealCase {
  Real value;
  const char* free;
};

// A new channel per call keeps the bytes to this one item.
std::string printedItem(Real value) {
  RecordingChannel channel(80);
  channel.printNumber(value);
  return channel.bytes();
}

TEST(FreeFormat, RealsInTheThreeForms) {
  const Real hundred = 100;
  const Real six = 6;
  // Positional form needs at most 7 digits before the point and 7 places behind it. 0.0000001 has
  // its last digit in place 7 and stays positional; 0.00000012 needs place 8 and becomes 1.2E-07.
  // 9999999 has 7 digits in front, 10000000 has 8 and turns into 1E+07. Negative zero prints
  // without a minus because zero is handled before the sign.
  const RealCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-1.5f, "-1.5"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {0.001f, " .001"},
      {-0.25f, "-.25"},
      {hundred / six, " 16.66667"},
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {1e32f, " 1E+32"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {0.00001234f, " 1.234E-05"},
      {0.01f, " .01"},     // exactly 0.00999999977...: the carry runs through the nines
      {1e11f, " 1E+11"},   // exactly 99999997952
      {1234.567f, " 1234.567"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},  // an eighth place behind the point
      {1200000.0f, " 1200000"},
      {-1e-30f, "-1E-30"},
      {FLT_MAX, " 3.402823E+38"},
      {FLT_MIN, " 1.175494E-38"},
      {0x1p-149f, " 1.401298E-45"},
  };
  for (const RealCase& c : cases) EXPECT_EQ(formatFree(c.value), c.free) << c.value;
}

TEST(FreeFormat, RealsAsItemsAndRecordFields) {
  const Real hundred = 100;
  const Real six = 6;
  struct Case {
    Real value;
    const char* item;
    const char* record;
  };
  // The item is the record text with a blank or "-" in the sign position and one blank behind: "1"
  // becomes " 1 ", while "-1.5" becomes "-1.5 ".
  const Case cases[] = {
      {0.0f, " 0 ", "0"},
      {1.0f, " 1 ", "1"},
      {-1.5f, "-1.5 ", "-1.5"},
      {1234567.0f, " 1234567 ", "1234567"},
      {12345678.0f, " 1.234568E+07 ", "1.234568E+07"},
      {0.001f, " .001 ", ".001"},
      {-0.25f, "-.25 ", "-.25"},
      {hundred / six, " 16.66667 ", "16.66667"},
      {0.0000001f, " .0000001 ", ".0000001"},
      {0.00000012f, " 1.2E-07 ", "1.2E-07"},
      {1e32f, " 1E+32 ", "1E+32"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printedItem(c.value), c.item) << c.value;
    EXPECT_EQ(formatRecordNumber(c.value), c.record) << c.value;
    // Starting with text already in the string shows that the number is added behind it and
    // replaces nothing.
    std::string appended = "x,";
    appendRecordNumber(appended, c.value);
    EXPECT_EQ(appended, std::string("x,") + c.record) << c.value;
  }
}

TEST(FreeFormat, Integers) {
  struct Case {
    Integer value;
    const char* free;
    const char* record;
  };
  // The writer takes the value as an int, so -32768 can be negated to 32768 before its digits are
  // split off.
  const Case cases[] = {
      {0, " 0", "0"},
      {25, " 25", "25"},
      {-7, "-7", "-7"},
      {32767, " 32767", "32767"},
      {-32768, "-32768", "-32768"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatFree(c.value), c.free) << c.value;
    EXPECT_EQ(formatRecordNumber(c.value), c.record) << c.value;
    std::string appended = "\"a\",";
    appendRecordNumber(appended, c.value);
    EXPECT_EQ(appended, std::string("\"a\",") + c.record) << c.value;
  }
  // An integer item has the same layout as a real one: sign position, digits, one blank.
  RecordingChannel channel(80);
  channel.printNumber(Integer{25});
  EXPECT_EQ(channel.bytes(), " 25 ");
}

}  // namespace
}  // namespace kartovan
