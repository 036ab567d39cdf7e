#include "platform/ansi_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/visible_bytes.h"

namespace kartovan {
namespace {

// Plays the bytes the display sends on a terminal of UTF-8 cells, the way a
// terminal would, for the sequences the display may use: cursor position,
// scroll region, erase in line and in display, reverse video on and off, CR,
// LF and the bell. A line feed on the bottom row of a scroll region that
// begins at row 1 keeps the row leaving the top in the scrollback. Any other
// control byte or sequence, or a write past the last column, fails.
class PlayedScreen {
 public:
  explicit PlayedScreen(int columns = 80, int rows = 25)
      : columns_(columns), rows_(rows), bottom_(rows), cells_(rows, std::vector<std::string>(columns, "#")),
        reverseCells_(rows, std::vector<bool>(columns, false)) {}  // '#': what was on the terminal before

  void play(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are sent";
        const std::size_t end = bytes.find_first_of("HJKmr", i + 2);
        ASSERT_NE(end, std::string::npos);
        sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end;
      } else if (byte == '\r') {
        column_ = 1;
      } else if (byte == '\n') {
        lineFeed();
      } else if (byte == '\a') {
        ++bells;
      } else {
        ASSERT_FALSE(byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xC0)) << "raw byte " << int{byte};
        std::string glyph(1, static_cast<char>(byte));
        if (byte >= 0xC0) glyph += bytes[++i];
        ASSERT_LE(column_, columns_) << "written past the last column";
        cells_[row_ - 1][column_ - 1] = glyph;
        reverseCells_[row_ - 1][column_ - 1] = reverse_;
        ++column_;
      }
    }
  }

  // Compares every cell of the top-left 80 x 25 with the glyph of the
  // model's byte, and the cursor with the model's.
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

  // Row `row` without its trailing blanks, as a capture of the pane gives it.
  std::string text(int row) const {
    std::string line;
    for (const std::string& cell : cells_[row - 1]) line += cell;
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }

  // A resize as tmux makes it: a taller screen takes the newest rows of the
  // scrollback back onto its top, the rows below move down; the scroll
  // region becomes the whole screen.
  void resize(int columns, int rows) {
    const int pulled = std::min<int>(std::max(rows - rows_, 0), static_cast<int>(history.size()));
    for (auto& row : cells_) row.resize(columns, " ");
    for (auto& row : reverseCells_) row.resize(columns, false);
    cells_.resize(rows, std::vector<std::string>(columns, " "));
    reverseCells_.resize(rows, std::vector<bool>(columns, false));
    std::rotate(cells_.begin(), cells_.begin() + (rows - pulled), cells_.end());
    for (int row = 1; row <= pulled; ++row) {
      const std::string& line = history[history.size() - pulled + row - 1];
      for (int column = 1; column <= columns; ++column) {
        cells_[row - 1][column - 1] = column <= static_cast<int>(line.size()) ? line.substr(column - 1, 1) : " ";
      }
    }
    history.resize(history.size() - pulled);
    columns_ = columns;
    rows_ = rows;
    top_ = 1;
    bottom_ = rows;
    row_ = std::min(row_ + pulled, rows);
  }

  int row() const { return row_; }
  int column() const { return column_; }
  bool wholeScreenRegion() const { return top_ == 1 && bottom_ == rows_; }
  int bells = 0;
  int scrolls = 0;
  std::vector<std::string> history;

 private:
  void lineFeed() {
    if (row_ != bottom_) {
      if (row_ < rows_) ++row_;
      return;
    }
    ++scrolls;
    if (top_ == 1) history.push_back(text(1));
    for (int row = top_; row < bottom_; ++row) {
      cells_[row - 1] = cells_[row];
      reverseCells_[row - 1] = reverseCells_[row];
    }
    erase(bottom_, 1, columns_);
  }

  void erase(int row, int from, int to) {
    for (int column = from; column <= to; ++column) {
      cells_[row - 1][column - 1] = " ";
      reverseCells_[row - 1][column - 1] = false;
    }
  }

  void sequence(const std::string& parameters, char final) {
    const std::size_t semicolon = parameters.find(';');
    const int first = parameters.empty() ? 0 : std::stoi(parameters.substr(0, semicolon));
    const int second = semicolon == std::string::npos ? 0 : std::stoi(parameters.substr(semicolon + 1));
    switch (final) {
      case 'H':
        row_ = first == 0 ? 1 : first;
        column_ = second == 0 ? 1 : second;
        ASSERT_TRUE(row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_) << parameters;
        return;
      case 'r':
        top_ = first == 0 ? 1 : first;
        bottom_ = second == 0 ? rows_ : second;
        ASSERT_TRUE(top_ < bottom_ && bottom_ <= rows_) << parameters;
        row_ = 1;
        column_ = 1;
        return;
      case 'K':
        ASSERT_TRUE(first == 0 || first == 2) << parameters;
        erase(row_, first == 2 ? 1 : column_, columns_);
        return;
      case 'J':
        ASSERT_TRUE(first == 0 || first == 2) << parameters;
        erase(row_, first == 2 ? 1 : column_, columns_);
        for (int row = 1; row <= rows_; ++row) {
          if (first == 2 || row > row_) erase(row, 1, columns_);
        }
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

  int columns_;
  int rows_;
  int top_ = 1;
  int bottom_;
  std::vector<std::vector<std::string>> cells_;
  std::vector<std::vector<bool>> reverseCells_;
  int row_ = 1;
  int column_ = 1;
  bool reverse_ = false;
};

// A console attached to its display, as the program has them.
struct AttachedDisplay {
  AttachedDisplay() { display.attach(console); }
  Console console;
  AnsiDisplay display{-1};
};

TEST(AnsiDisplay, MirrorsTheModelThroughEveryKindOfChange) {
  AttachedDisplay d;
  Console& console = d.console;
  PlayedScreen screen;

  console.write(std::string(31, '=') + "KARTOVAN Ver. 2.0" + std::string(32, '='));
  console.write("title \x01\x1b[31m\x7f\x9b\xe9\xff end");  // control bytes in data
  console.locate(25, 1);
  console.write("press any key to continue...");
  screen.play(d.display.render(console));
  screen.expectShows(console);

  console.locate(3, 10);
  console.write("abc");
  console.setCell(25, 80, 'z');
  screen.play(d.display.render(console));
  screen.expectShows(console);

  for (int i = 0; i < 30; ++i) {  // scrolls the rows 1 to 24
    console.write("line " + std::to_string(i));
    console.lineEnd();
  }
  screen.play(d.display.render(console));
  screen.expectShows(console);

  console.clear();
  console.write("after the clear");
  screen.play(d.display.render(console));
  screen.expectShows(console);
}

// Every row that leaves the top of the model is in the terminal's
// scrollback, in order and as it stood, however seldom the screen is
// refreshed, in an 80 x 25 terminal and in a taller and wider one; row 25
// never moves.
TEST(AnsiDisplay, RowsScrolledOffTheTopReachTheScrollbackInOrder) {
  struct Case {
    int columns, rows, refreshEvery;
  };
  for (const Case c : {Case{80, 25, 1}, Case{80, 25, 7}, Case{80, 25, 1000}, Case{120, 40, 1}, Case{120, 40, 1000}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " every " + std::to_string(c.refreshEvery));
    AttachedDisplay d;
    Console& console = d.console;
    PlayedScreen screen(c.columns, c.rows);
    console.locate(25, 1);
    console.write("fixed row 25");
    console.locate(1, 1);
    screen.play(d.display.render(console));

    std::vector<std::string> written;
    for (int i = 0; i < 100; ++i) {
      std::string line = "map line " + std::to_string(i);
      if (i % 10 == 3) line = std::string(80, static_cast<char>('a' + i % 26));  // a full row: an empty row follows
      console.write(line);
      console.lineEnd();
      written.push_back(line);
      if (line.size() == 80) written.push_back("");
      if (i % 10 == 5) {  // a row written over in place before the screen is refreshed
        console.write("progress 10%");
        console.locateColumn(1);
        console.write("progress 99%");
        console.lineEnd();
        written.push_back("progress 99%");
      }
      if (i % c.refreshEvery == 0) screen.play(d.display.render(console));
    }
    screen.play(d.display.render(console));
    screen.expectShows(console);
    EXPECT_EQ(screen.text(25), "fixed row 25");

    // The scrollback and then rows 1 to 23 hold every row written, in order.
    std::vector<std::string> held = screen.history;
    for (int row = 1; row <= 23; ++row) held.push_back(screen.text(row));
    ASSERT_EQ(held, written);
  }
}

TEST(AnsiDisplay, SendsOnlyWhatChanged) {
  AttachedDisplay d;
  Console& console = d.console;
  PlayedScreen screen;
  console.write("Enter filespec of Grid-save file");
  screen.play(d.display.render(console));
  EXPECT_EQ(d.display.render(console), "");  // nothing changed

  console.locate(console.row(), 60);  // the cursor moves: only the cursor is sent
  EXPECT_EQ(d.display.render(console), "\x1b[1;60H");

  console.write("A");
  const std::string change = d.display.render(console);
  EXPECT_EQ(change, "\x1b[1;60HA\x1b[1;61H");
  screen.play(change);
  screen.expectShows(console);
}

// After a resize or a stop the terminal may show anything: the model is
// drawn whole over it, and a taller terminal is blank below row 25. A
// terminal too small gets the message, and nothing else until it is large
// enough again.
TEST(AnsiDisplay, DrawsTheWholeModelAgainAfterAResizeAndAMessageWhileTooSmall) {
  AttachedDisplay d;
  Console& console = d.console;
  d.display.setSize(TerminalSize{80, 25});
  PlayedScreen screen;
  console.write("Contouring Sequence");
  console.locate(25, 1);
  console.write("press any key to continue...");
  screen.play(d.display.render(console));
  console.locate(2, 1);

  screen.resize(70, 20);
  screen.play(d.display.resized(TerminalSize{70, 20}));
  EXPECT_EQ(screen.text(1), smallTerminalMessage(TerminalSize{70, 20}));
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(screen.text(row), "") << row;
  EXPECT_TRUE(screen.wholeScreenRegion());
  for (int i = 0; i < 30; ++i) {  // the dialogue goes on meanwhile
    console.write("row " + std::to_string(i));
    console.lineEnd();
  }
  EXPECT_EQ(d.display.render(console), "");

  screen.resize(120, 40);
  screen.play(d.display.resized(TerminalSize{120, 40}));
  screen.play(d.display.render(console));
  screen.expectShows(console);
  for (int row = 26; row <= 40; ++row) EXPECT_EQ(screen.text(row), "") << row;

  console.lineEnd();  // and the scroll region is set again
  screen.play(d.display.render(console));
  screen.expectShows(console);
  EXPECT_EQ(screen.history.back(), "row 7");
}

// The rows a taller window takes back from the scrollback stay there.
TEST(AnsiDisplay, AWindowMadeTallerKeepsItsScrollback) {
  AttachedDisplay d;
  Console& console = d.console;
  d.display.setSize(TerminalSize{80, 25});
  PlayedScreen screen;
  screen.play(d.display.render(console));
  std::vector<std::string> written;
  for (int i = 0; i < 60; ++i) {
    written.push_back("line " + std::to_string(i));
    console.write(written.back());
    console.lineEnd();
  }
  screen.play(d.display.render(console));
  const std::vector<std::string> before = screen.history;
  ASSERT_EQ(before.size(), 37u);

  screen.resize(120, 40);  // 15 rows come back onto the screen
  ASSERT_EQ(screen.history.size(), 22u);
  screen.play(d.display.resized(TerminalSize{120, 40}));
  screen.play(d.display.render(console));
  screen.expectShows(console);
  ASSERT_GE(screen.history.size(), before.size());
  EXPECT_EQ(std::vector<std::string>(screen.history.begin(), screen.history.begin() + 37), before);

  console.write("more");
  console.lineEnd();
  screen.play(d.display.render(console));
  EXPECT_EQ(screen.history.back(), "line 37");
}

TEST(AnsiDisplay, LeavesTheCursorBelowTheDrawnScreenAtTheEnd) {
  {
    AttachedDisplay d;
    PlayedScreen screen;
    d.console.locate(7, 1);
    d.console.write("last words");
    d.console.locate(2, 5);
    screen.play(d.display.render(d.console));
    screen.play(d.display.closing());
    EXPECT_EQ(screen.row(), 8);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(screen.scrolls, 0);
    EXPECT_TRUE(screen.wholeScreenRegion());
  }
  {
    AttachedDisplay d;
    PlayedScreen screen;
    d.console.locate(25, 1);
    d.console.write("press any key to terminate program...");
    screen.play(d.display.render(d.console));
    screen.play(d.display.closing());
    EXPECT_EQ(screen.scrolls, 1);  // row 25 is kept: the whole screen moves up one row
    EXPECT_EQ(screen.text(24), "press any key to terminate program...");
    EXPECT_EQ(screen.column(), 1);
  }
  {
    AttachedDisplay d;  // the end while the terminal is too small: below the message
    PlayedScreen screen(70, 10);
    screen.play(d.display.resized(TerminalSize{70, 10}));
    screen.play(d.display.closing());
    EXPECT_EQ(screen.row(), 2);
    EXPECT_EQ(screen.column(), 1);
  }
}

}  // namespace
}  // namespace kartovan
