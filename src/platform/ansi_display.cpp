#include "platform/ansi_display.h"

#include "platform/fd_output.h"
#include "platform/visible_bytes.h"

namespace kartovan {

namespace {

constexpr const char* kReverse = "\x1b[7m";
constexpr const char* kNotReverse = "\x1b[27m";

void moveTo(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

void AnsiDisplay::show(const Console& console) { writeAll(fd_, render(console)); }

void AnsiDisplay::bell() { writeAll(fd_, "\a"); }

void AnsiDisplay::finish(const Console& console) {
  std::string out = render(console);
  out += closing();
  writeAll(fd_, out);
}

std::string AnsiDisplay::render(const Console& console) {
  std::string out;
  if (!drawn_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    for (int row = 1; row <= Console::kRows; ++row) shown_[row] = std::string(Console::kColumns, ' ');
    drawn_ = true;
  } else if (console.revision() == revision_) {
    return out;
  }
  revision_ = console.revision();
  for (int row = 1; row <= Console::kRows; ++row) renderRow(console, row, out);
  if (!out.empty() || console.row() != cursorRow_ || console.column() != cursorColumn_) {
    moveTo(out, console.row(), console.column());
    cursorRow_ = console.row();
    cursorColumn_ = console.column();
  }
  return out;
}

// Redraws the stretch of the row from its first to its last changed cell.
void AnsiDisplay::renderRow(const Console& console, int row, std::string& out) {
  const std::string text = console.rowText(row);
  std::string& shown = shown_[row];
  std::size_t begin = 0;
  while (begin < text.size() && text[begin] == shown[begin]) ++begin;
  if (begin == text.size()) return;
  std::size_t end = text.size();
  while (end > begin && text[end - 1] == shown[end - 1]) --end;
  moveTo(out, row, static_cast<int>(begin) + 1);
  bool reverse = false;
  for (std::size_t i = begin; i < end; ++i) {
    const CellGlyph glyph = cellGlyph(static_cast<unsigned char>(text[i]));
    if (glyph.reverse != reverse) {
      out += glyph.reverse ? kReverse : kNotReverse;
      reverse = glyph.reverse;
    }
    out += glyph.text;
  }
  if (reverse) out += kNotReverse;
  shown = text;
}

std::string AnsiDisplay::closing() const {
  int lastRow = 0;
  for (int row = 1; row <= Console::kRows; ++row) {
    if (drawn_ && shown_[row].find_first_not_of(' ') != std::string::npos) lastRow = row;
  }
  std::string out = "\x1b[0m";
  if (lastRow < Console::kRows) {
    moveTo(out, lastRow + 1, 1);
  } else {
    // Nothing is below row 25 on a terminal of 25 rows: move the screen up.
    moveTo(out, Console::kRows, 1);
    out += "\r\n";
  }
  return out;
}

}  // namespace kartovan
