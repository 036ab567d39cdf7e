/*
 * Checks the printer set-up at two levels: the spacing and width calculations by value, and the
 * set-up and reset by the exact bytes that reach the sink. The byte tests fill in the contouring
 * state of a TestSession, run the set-up on a printer channel opened from it and compare what that
 * session's printer collected. Each uses a fresh session, since the collected bytes add up.
 */
#include "contouring/printer_setup.h"

#include <gtest/gtest.h>

#include "dialogue/device_channel.h"
#include "fields/program_error.h"
#include "support/test_session.h"

namespace kartovan {
namespace {

TEST(LineSpacing, UnitsOfOneTwoHundredSixteenthInchRounded) {
  // 432 gives 0.5 and expects 1, so halves must round up here; 16 gives 13.5 and could not show
  // this, as 14 is also the even neighbour.
  const std::pair<Real, int> cases[] = {{8, 27}, {6, 36}, {10, 22}, {16, 14}, {12, 18}, {1, 216}, {432, 1}};
  for (const auto& [spacing, units] : cases) EXPECT_EQ(lineSpacingUnits(spacing), units) << spacing;
}

TEST(LineSpacing, MoreThanOneByteIsAnIllegalFunctionCall) {
  try {
    lineSpacingUnits(0.8f);
    FAIL() << "no error";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code(), error_code::kIllegalFunctionCall);
  }
}

TEST(PrinterLineWidth, WidthsBeyondOneByteHaveNoLimit) {
  EXPECT_EQ(printerLineWidth(80), 80);
  EXPECT_EQ(printerLineWidth(254), 254);
  EXPECT_EQ(printerLineWidth(255), 255);
  EXPECT_EQ(printerLineWidth(256), 255);
  EXPECT_EQ(printerLineWidth(1000), 255);
}

struct SetUpCase {
  Real vertical, horizontal;
  Integer characters;
  std::string bytes;
};

TEST(PrinterSetUp, EscapeSequencesForTheCharacterSpacing) {
  using namespace std::string_literals;
  // The literals are split before the 3 because a hex escape takes in every hex digit that follows
  // it. The s suffix covers the whole joined literal and keeps the final zero byte. In the first
  // case the spacing byte is 216 / 8 = 27, which happens to equal the escape character.
  const SetUpCase cases[] = {
      {8, 17.16f, 80, "\x1B@\r\n" "\x1B" "3\x1B\r\n" "\x0F\r\n"s},
      {12, 10, 80, "\x1B@\r\n" "\x1B" "3\x12\r\n" "\x1BS\0"s},
      {10, 10, 80, "\x1B@\r\n" "\x1B" "3\x16\r\n"s},  // 10 lines per inch is not yet superscript
  };
  for (const SetUpCase& c : cases) {
    TestSession t;
    t.session.state.contouring.header.verticalSpacing = c.vertical;
    t.session.state.contouring.header.horizontalSpacing = c.horizontal;
    t.session.state.contouring.charactersPerPanel = c.characters;
    DeviceChannel printer(t.printer.open(), DeviceChannel::Kind::kPrinter);
    sendPrinterSetUp(t.session, printer);
    printer.flush();
    EXPECT_EQ(t.printer.bytes, c.bytes) << c.vertical << " " << c.horizontal;
  }
}

TEST(PrinterSetUp, TheFirstPanelHeadingFollowsSuperscriptOnTheSameLine) {
  TestSession t;
  t.session.state.contouring.header.verticalSpacing = 12;
  t.session.state.contouring.header.horizontalSpacing = 10;
  t.session.state.contouring.charactersPerPanel = 20;
  DeviceChannel printer(t.printer.open(), DeviceChannel::Kind::kPrinter);
  sendPrinterSetUp(t.session, printer);
  EXPECT_EQ(printer.width(), 20);
  // The heading follows on the superscript's line; the printable "S" of the
  // sequence counts, so 19 more characters reach the width of 20.
  printer.printText(std::string(19, 'x'));
  printer.endLine();
  // The first line end comes from reaching the width (S and 19 x make 20), the second from
  // endLine. The explicit length 3 keeps the zero byte in the expected text.
  EXPECT_EQ(t.printer.bytes.substr(t.printer.bytes.find("\x1BS")),
            std::string("\x1BS\0", 3) + std::string(19, 'x') + "\r\n\r\n");
}

TEST(PrinterReset, InitialisesThePrinterOnAPortOfItsOwn) {
  TestSession t;
  resetPrinter(t.session);
  EXPECT_EQ(t.printer.bytes, "\x1B@\r\n");
  EXPECT_EQ(t.printer.opens, 1);
  EXPECT_EQ(t.printer.closes, 1);
}

}  // namespace
}  // namespace kartovan
