// The EPSON MX escape sequences that make the printed character grid match
// the grid's character spacing, and the reset after the map.
#pragma once

#include <string>

#include "fields/real.h"

namespace kartovan {

class DeviceChannel;
class Session;

// n of ESC "3" n: 216 / vertical spacing rounded, the line spacing in
// 1/216 inch. Error 5 when n does not fit in one byte.
int lineSpacingUnits(Real verticalSpacing);

// The printer channel holds its width in one byte, and 255 already means no
// limit: a panel of 255 characters or more prints without a line width.
int printerLineWidth(Integer charactersPerPanel);

// Sends the set-up to the printer channel: initialise, the line width,
// the line spacing, condensed print for 17.16 characters per inch and
// superscript (half-height) above 10 lines per inch.
void sendPrinterSetUp(Session& session, DeviceChannel& printer);

// Writes ESC "@" and a line end straight to the printer, outside the map
// channel, to clear the modes of the set-up.
void resetPrinter(Session& session);

}  // namespace kartovan
