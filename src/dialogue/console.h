// The 80 x 25 text console as a pure in-memory model: cells, cursor, the
// automatic move after column 80, rows 1 to 24 scrolling and row 25 fixed.
// Rows and columns count from 1. No I/O happens here; a terminal mirrors it.
#pragma once

#include <array>
#include <string>

namespace kartovan {

// Told when the cursor leaves a row that was written to, and when the
// screen is cleared; the transcript of a run is built from these. Told also
// of each row that scrolls off the top, for a terminal's scrollback.
class ConsoleObserver {
 public:
  virtual ~ConsoleObserver() = default;
  virtual void rowFinished(const std::string& text) = 0;
  virtual void screenCleared() = 0;
  // The 80 characters of row 1 as it leaves the screen.
  virtual void rowScrolledOff(const std::string& /*text*/) {}
};

class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kScrollRows = 24;

  Console();

  // Blanks all rows; the cursor goes to row 1, column 1.
  void clear();
  // Writes one character at the cursor and moves on; after column 80 the
  // cursor moves to column 1 of the next row (scrolling on rows 24 and 25).
  void put(char c);
  void write(const std::string& text);
  // Carriage return: column 1 of the next row, scrolling on rows 24 and 25.
  void lineEnd();
  void locate(int row, int column);
  void locateColumn(int column);
  // Moves the cursor one cell back (to column 80 of the row above from
  // column 1) without writing; used by the answer line's erase key.
  void stepBack();
  // Writes a character at a cell without moving the cursor.
  void setCell(int row, int column, char c);

  int row() const { return row_; }
  int column() const { return column_; }
  char cell(int row, int column) const;
  // The 80 characters of a row.
  std::string rowText(int row) const;
  // The row without its trailing blanks.
  std::string trimmedRow(int row) const;

  // Counts every change, so a display can tell whether it is behind.
  unsigned long revision() const { return revision_; }

  void setObserver(ConsoleObserver* observer) { observer_ = observer; }
  // Reports the row being written, if any, to the observer.
  void flushObserver();

 private:
  void advanceRow();
  void scroll();
  void leaveRow();

  std::array<std::array<char, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  int touchedRow_ = 0;
  unsigned long revision_ = 0;
  ConsoleObserver* observer_ = nullptr;
};

}  // namespace kartovan
