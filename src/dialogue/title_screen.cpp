/*
 * Draws a fixed page on a cleared console and then waits for a key. The text sits in two tables:
 * each credit line gets a line end, an explanation row only when it is not flagged as full. With a
 * title that fills its row the page takes 1 + 1 + 4 + 1 + 16 = 23 rows, which leaves the bottom
 * row of a 25-row terminal to the key wait.
 */
#include "dialogue/title_screen.h"

#include <array>
#include <string_view>

#include "dialogue/program_version.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

namespace {

struct TextRow {
  std::string_view text;
  bool fullRow;  // exactly 80 characters, written without a line end
};

constexpr std::array<std::string_view, 4> kCreditLines = {
    "The KARTOVAN project",
    "Written in C++ for 80 x 25 text terminals",
    "Source, sample data and tests travel together in one repository",
    "Free to use, study and change",
};

// The row count is part of the type: a row too many fails to compile, a row too few adds an empty
// one at the end. The flags are set by hand, so a reworded row needs its length counted again.
constexpr std::array<TextRow, 16> kExplanation = {{
    {"     KARTOVAN is a gridding and contouring program for the IBM PC and EPSON MX", false},
    {"printer.  The program structure is in 2 parts; gridding and contouring.", false},
    {"     Gridding can be performed with or without subsequent contouring because the", true},
    {"grid that is generated is saved in a `grid-save` file of your specification.", false},
    {"Control Point input to the gridding part of the program is from a disk file", false},
    {"in sequential ASCII format with the data arranged X Y Z (or Lat Lon Z).", false},
    {"     Contouring is performed only on grid-save files.  The map area is delimited", true},
    {"by Xmin, Xmax, Ymin, and Ymax, and the contour interval is calculated as", false},
    {"(Zmax-Zmin)/20.  The number of contours is always 21, although not all may", false},
    {"appear on the map.", false},
    {"     Map projections available are Universal Transverse Mercator and", false},
    {"Polyconic.  Calculations are made for the western hemisphere using a Clarke 1866", true},
    {"spheroid.  Input must be in decimal degrees.  Output is in meters.", false},
    {"     The default destination (filespec) for the map is the screen-SCRN:,", false},
    {"although it can be directed to the line printer-LPT1:, or a disk file-B:MAP.OUT.", true},
    {"Default responses,if permitted, are shown within <>.", false},
}};

}  // namespace

void showTitleScreen(Session& session) {
  OutputChannel& screen = session.screen;
  session.console.clear();
  // The fixed parts take 31 + 14 + 32 = 77 columns, so a three-character version fills the 80
  // exactly; no line end follows.
  screen.printText(std::string(31, '=') + "KARTOVAN Ver. " + std::string(kProgramVersion) + std::string(32, '='));
  screen.tab(31);
  screen.printText("Contour maps from scattered points");
  screen.endLine();
  for (std::string_view line : kCreditLines) {
    screen.printText(line);
    screen.endLine();
  }
  screen.printText("");
  screen.endLine();
  for (const TextRow& row : kExplanation) {
    screen.printText(row.text);
    if (!row.fullRow) screen.endLine();
  }
  bottomRowKeyWait(session);
}

}  // namespace kartovan
