#include "platform/ansi_display.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/visible_bytes.h"

namespace kartovan {
namespace {

// Plays the bytes the display sends on a screen of 25 rows of UTF-8 cells,
// the way a terminal would, for the sequences the display may use: cursor
// position, clear screen, reverse video on and off, CR, LF and the bell.
// Any other control byte or sequence, or a write past column 80, fails.
class PlayedScreen {
 public:
  PlayedScreen() {
    for (auto& row : cells_) row.fill("#");  // what was on the terminal before
  }

  void play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are sent";
        const std::size_t end = bytes.find_first_of("HJm", i + 2);
        ASSERT_NE(end, std::string::npos);
        sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end;
      } else if (byte == '\r') {
        column_ = 1;
      } else if (byte == '\n') {
        ++row_;
        if (row_ > 25) {
          ++scrolls;
          row_ = 25;
        }
      } else if (byte == '\a') {
        ++bells;
      } else {
        ASSERT_FALSE(byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xC0)) << "raw byte " << int{byte};
        std::string glyph(1, static_cast<char>(byte));
        if (byte >= 0xC0) glyph += bytes[++i];
        ASSERT_LE(column_, 80) << "written past column 80";
        cells_[row_ - 1][column_ - 1] = glyph;
        reverseCells_[row_ - 1][column_ - 1] = reverse_;
        ++column_;
      }
    }
  }

  // Compares every cell with the glyph of the model's byte.
  void expectShows(const Console& console) const {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const CellGlyph glyph = cellGlyph(static_cast<unsigned char>(console.cell(row, column)));
        ASSERT_EQ(cells_[row - 1][column - 1], glyph.text) << "row " << row << " column " << column;
        ASSERT_EQ(reverseCells_[row - 1][column - 1], glyph.reverse) << "row " << row << " column " << column;
      }
    }
    EXPECT_EQ(row_, console.row());
    EXPECT_EQ(column_, console.column());
    EXPECT_FALSE(reverse_);
  }

  int row() const { return row_; }
  int column() const { return column_; }
  int bells = 0;
  int scrolls = 0;

 private:
  void sequence(const std::string& parameters, char final) {
    switch (final) {
      case 'H': {
        const std::size_t semicolon = parameters.find(';');
        row_ = parameters.empty() ? 1 : std::stoi(parameters.substr(0, semicolon));
        column_ = semicolon == std::string::npos ? 1 : std::stoi(parameters.substr(semicolon + 1));
        ASSERT_TRUE(row_ >= 1 && row_ <= 25 && column_ >= 1 && column_ <= 80) << parameters;
        return;
      }
      case 'J':
        ASSERT_EQ(parameters, "2");
        for (auto& row : cells_) row.fill(" ");
        for (auto& row : reverseCells_) row.fill(false);
        return;
      case 'm':
        if (parameters == "0" || parameters == "27") {
          reverse_ = false;
        } else {
          ASSERT_EQ(parameters, "7");
          reverse_ = true;
        }
        return;
    }
  }

  std::array<std::array<std::string, 80>, 25> cells_;
  std::array<std::array<bool, 80>, 25> reverseCells_{};
  int row_ = 1;
  int column_ = 1;
  bool reverse_ = false;
};

TEST(AnsiDisplay, MirrorsTheModelThroughEveryKindOfChange) {
  Console console;
  AnsiDisplay display(-1);
  PlayedScreen screen;

  console.write(std::string(31, '=') + "KARTOVAN Ver. 2.0" + std::string(32, '='));
  console.write("title \x01\x1b[31m\x7f\x9b\xe9\xff end");  // control bytes in data
  console.locate(25, 1);
  console.write("press any key to continue...");
  screen.play(display.render(console));
  screen.expectShows(console);

  console.locate(3, 10);
  console.write("abc");
  console.setCell(25, 80, 'z');
  screen.play(display.render(console));
  screen.expectShows(console);

  for (int i = 0; i < 30; ++i) {  // scrolls the rows 1 to 24
    console.write("line " + std::to_string(i));
    console.lineEnd();
  }
  screen.play(display.render(console));
  screen.expectShows(console);

  console.clear();
  console.write("after the clear");
  screen.play(display.render(console));
  screen.expectShows(console);
  EXPECT_EQ(screen.scrolls, 0);
}

TEST(AnsiDisplay, SendsOnlyWhatChanged) {
  Console console;
  AnsiDisplay display(-1);
  PlayedScreen screen;
  console.write("Enter filespec of Grid-save file");
  screen.play(display.render(console));
  EXPECT_EQ(display.render(console), "");  // nothing changed

  console.locate(console.row(), 60);  // the cursor moves: only the cursor is sent
  EXPECT_EQ(display.render(console), "\x1b[1;60H");

  console.write("A");
  const std::string change = display.render(console);
  EXPECT_EQ(change, "\x1b[1;60HA\x1b[1;61H");
  screen.play(change);
  screen.expectShows(console);
}

TEST(AnsiDisplay, LeavesTheCursorBelowTheDrawnScreenAtTheEnd) {
  {
    Console console;
    AnsiDisplay display(-1);
    PlayedScreen screen;
    console.locate(7, 1);
    console.write("last words");
    console.locate(2, 5);
    screen.play(display.render(console));
    screen.play(display.closing());
    EXPECT_EQ(screen.row(), 8);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(screen.scrolls, 0);
  }
  {
    Console console;
    AnsiDisplay display(-1);
    PlayedScreen screen;
    console.locate(25, 1);
    console.write("press any key to terminate program...");
    screen.play(display.render(console));
    screen.play(display.closing());
    EXPECT_EQ(screen.scrolls, 1);  // row 25 is kept: the screen moves up one row
    EXPECT_EQ(screen.column(), 1);
  }
}

}  // namespace
}  // namespace kartovan
