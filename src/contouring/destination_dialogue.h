// Where the map goes and how wide a panel line may be: the destination
// ("SCRN:" the screen, "LPT1:" the printer, anything else a file) and the
// characters per panel, then the key wait before printing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialogue/program_state.h"
#include "fields/real.h"

namespace kartovan {

class Session;

inline constexpr std::string_view kScreenDestination = "SCRN:";
inline constexpr std::string_view kPrinterDestination = "LPT1:";

// A panel line reserves 15 characters for the frame and the row labels, so
// 16 is the narrowest panel that still draws a column.
inline constexpr Integer kSmallestCharactersPerPanel = 16;
inline constexpr Integer kDefaultCharactersPerPanel = 80;

// "" becomes "SCRN:" and exactly "lpt1:" becomes "LPT1:"; nothing else changes.
std::string normaliseDestination(std::string answer);
// The destination an answer names once normalised: "SCRN:" the screen,
// "LPT1:" the printer, anything else the file of that name.
MapDestination mapDestinationOf(std::string answer);

// Answers below 1 take the default 80; 1 to 15 are refused (nothing).
std::optional<Integer> judgeCharactersPerPanel(Integer answer);
inline constexpr std::string_view kCharactersPerPanelRefusedMessage = "ERROR--characters/panel must be at least 16";

// Asks the destination (a file name is confirmed; the grid-save file, which
// every panel reads again, and the control point file are refused), the
// characters per panel, and waits for a key. Leaves both in the contouring
// state.
void chooseDestination(Session& session);

}  // namespace kartovan
