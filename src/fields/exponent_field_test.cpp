/*
 * Checks the exponent field's text across signs, carries and the ends of the float range, and how
 * a channel breaks it at the line's edge.
 */
#include "fields/exponent_field.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "dialogue/recording_channel.h"

namespace kartovan {
namespace {

TEST(ExponentField, TenCharactersWithFourSignificantDigits) {
  const Real hundred = 100;
  const Real six = 6;
  struct Case {
    Real value;
    const char* field;
  };
  // The fifth digit decides: 1234567 rounds 1234|5 up to 1.235E+06, and in 9999999 the carry runs
  // through the nines, raising the exponent from 6 to 7.
  const Case cases[] = {
      {0.0f, " 0.000E+00"},
      {1.0f, " 1.000E+00"},
      {-1.5f, "-1.500E+00"},
      {1234567.0f, " 1.235E+06"},
      {12345678.0f, " 1.235E+07"},
      {0.001f, " 1.000E-03"},
      {hundred / six, " 1.667E+01"},
      {9999999.0f, " 1.000E+07"},
      {-0.000123456f, "-1.235E-04"},
      {9.9995f, " 1.000E+01"},  // exactly 9.99950027..., the fifth digit decides
      {12.125f, " 1.213E+01"},  // an exact half rounds up
      {FLT_MAX, " 3.403E+38"},
      {FLT_MIN, " 1.175E-38"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatExponentField(c.value), c.field) << c.value;
}

TEST(ExponentField, IsPrintedWithoutTheFitTest) {
  RecordingChannel channel(80);
  channel.tab(75);  // column 74: six places left for a field of ten
  channel.printUnfitted(formatExponentField(1.0f));
  // 74 blanks and six characters fill the 80 columns; the other four start the next line.
  EXPECT_EQ(channel.bytes(), std::string(74, ' ') + " 1.000" + "\r\n" + "E+00");
}

}  // namespace
}  // namespace kartovan
