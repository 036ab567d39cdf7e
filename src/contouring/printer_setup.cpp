/*
 * Puts the printer into the modes a map needs and clears them afterwards. The set-up takes its
 * width and spacings from the session's contouring state and sends each escape sequence through
 * runStep as a step of its own, initialising first because that would clear modes set earlier. The
 * reset bypasses DeviceChannel and writes to a sink it opens itself.
 */
#include "contouring/printer_setup.h"

#include <string_view>

#include "dialogue/device_channel.h"
#include "dialogue/error_recovery.h"
#include "dialogue/session.h"
#include "fields/checked_real.h"

namespace kartovan {

namespace {
constexpr char kEscape = 0x1B;
constexpr char kCondensed = 0x0F;
constexpr std::string_view kInitialise = "\x1B@";
constexpr Real kCondensedSpacing = 17.16f;
constexpr Real kTallestFullHeightSpacing = 10;
}  // namespace

int lineSpacingUnits(Real verticalSpacing) {
  const Integer units = roundToInteger(checkedQuotient(216, verticalSpacing));
  // The result travels as a single byte of the escape sequence: a spacing of 0.8 gives 270 and is
  // refused.
  if (units < 0 || units > 255) throw ProgramError(error_code::kIllegalFunctionCall);
  return units;
}

int printerLineWidth(Integer charactersPerPanel) {
  return charactersPerPanel >= kUnlimitedWidth ? kUnlimitedWidth : charactersPerPanel;
}

void sendPrinterSetUp(Session& session, DeviceChannel& printer) {
  const ContouringState& c = session.state.contouring;
  // Text and line end share one step because a failed flush drops the pending printer line, so a
  // repeat has to write it again from the first byte.
  const auto statement = [&](std::string_view bytes, bool lineEnd) {
    runStep(session, FailingStep::kPrinterSetUp, [&] {
      printer.writeRaw(bytes);
      if (lineEnd) printer.endLine();
    });
  };

  statement(kInitialise, true);
  printer.setWidth(printerLineWidth(c.charactersPerPanel));
  const int units = runStep(session, FailingStep::kPrinterSetUp, [&] { return lineSpacingUnits(c.header.verticalSpacing); });
  statement(std::string{kEscape, '3', static_cast<char>(units)}, true);
  if (c.header.horizontalSpacing == kCondensedSpacing) statement(std::string{kCondensed}, true);
  if (c.header.verticalSpacing > kTallestFullHeightSpacing) {
    // No line end: the first panel heading follows on the same printer line.
    runStep(session, FailingStep::kPrinterSetUp, [&] {
      // The braces keep the zero as a third byte, where a plain literal would end at it. With no
      // line end to trigger a flush, the explicit one makes a write failure surface in this step.
      printer.writeRaw(std::string{kEscape, 'S', '\0'});
      printer.flush();
    });
  }
}

void resetPrinter(Session& session) {
  runStep(session, FailingStep::kPrinterReset, [&] {
    std::unique_ptr<ByteSink> port = session.devices.printer.open();
    port->write(std::string(kInitialise) + "\r\n");
    port->close();
  });
}

}  // namespace kartovan
