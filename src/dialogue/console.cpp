/*
 * Keeps the cell grid, the cursor and the row last written to, and tells the observer about rows
 * as the cursor moves on. Writing and line ends share one step to the next row, which reports the
 * finished row first and then scrolls or moves down. Public rows and columns count from 1, the
 * array from 0, and cell access does not check its bounds.
 */
#include "dialogue/console.h"

#include <algorithm>

namespace kartovan {

Console::Console() {
  for (auto& r : cells_) r.fill(' ');
}

void Console::clear() {
  // The pending row is reported before the cells are blanked, while its text still exists.
  leaveRow();
  for (auto& r : cells_) r.fill(' ');
  row_ = 1;
  column_ = 1;
  ++revision_;
  if (observer_ != nullptr) observer_->screenCleared();
}

void Console::put(char c) {
  cells_[row_ - 1][column_ - 1] = c;
  // Set before the cursor may advance, because advancing reports this row and resets it to 0.
  touchedRow_ = row_;
  ++revision_;
  if (column_ < kColumns) {
    ++column_;
  } else {
    advanceRow();
  }
}

void Console::write(const std::string& text) {
  for (char c : text) put(c);
}

void Console::lineEnd() {
  advanceRow();
  ++revision_;
}

void Console::advanceRow() {
  leaveRow();
  // Row 25 takes this branch too: the scroll leaves it alone and the cursor goes up to row 24.
  if (row_ >= kScrollRows) {
    scroll();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
  column_ = 1;
}

void Console::scroll() {
  if (observer_ != nullptr) observer_->rowScrolledOff(rowText(1));
  for (int r = 0; r + 1 < kScrollRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kScrollRows - 1].fill(' ');
  ++revision_;
}

void Console::locate(int row, int column) {
  row = std::clamp(row, 1, kRows);
  // Moving within a row keeps it pending, so a line overwritten in place is reported once, with
  // its final text.
  if (row != row_) leaveRow();
  row_ = row;
  column_ = std::clamp(column, 1, kColumns);
  ++revision_;
}

void Console::locateColumn(int column) { locate(row_, column); }

void Console::stepBack() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    leaveRow();
    --row_;
    column_ = kColumns;
  }
  ++revision_;
}

void Console::setCell(int row, int column, char c) {
  cells_[row - 1][column - 1] = c;
  touchedRow_ = row;
  ++revision_;
}

char Console::cell(int row, int column) const { return cells_[row - 1][column - 1]; }

std::string Console::rowText(int row) const {
  const auto& r = cells_[row - 1];
  return std::string(r.begin(), r.end());
}

std::string Console::trimmedRow(int row) const {
  std::string text = rowText(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void Console::leaveRow() {
  if (touchedRow_ != 0 && observer_ != nullptr) observer_->rowFinished(trimmedRow(touchedRow_));
  touchedRow_ = 0;
}

void Console::flushObserver() { leaveRow(); }

}  // namespace kartovan
