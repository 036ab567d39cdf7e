#include "platform/ansi_display.h"

#include <algorithm>

#include "platform/fd_output.h"
#include "platform/visible_bytes.h"

namespace kartovan {

namespace {

constexpr const char* kReverse = "\x1b[7m";
constexpr const char* kNotReverse = "\x1b[27m";
constexpr const char* kAttributesOff = "\x1b[0m";
// Rows 1 to 24 as the scroll region; the terminal puts the cursor home.
constexpr const char* kScrollRegion = "\x1b[1;24r";
constexpr const char* kWholeScreenRegion = "\x1b[r";
// A long map is sent on its way before it ends.
constexpr std::size_t kScrolledLimit = 1 << 16;

void moveTo(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

void AnsiDisplay::attach(Console& console) { console.setObserver(this); }

void AnsiDisplay::show(const Console& console) {
  if (!drawn_) size_ = terminalSize(fd_);
  writeAll(fd_, render(console));
}

void AnsiDisplay::bell() { writeAll(fd_, "\a"); }

void AnsiDisplay::suspend() {
  std::string out;
  out.swap(scrolled_);
  out += closing();
  writeAll(fd_, out);
}

void AnsiDisplay::redraw() { writeAll(fd_, resized(terminalSize(fd_))); }

void AnsiDisplay::finish(const Console& console) {
  std::string out = render(console);
  out += closing();
  writeAll(fd_, out);
}

std::string AnsiDisplay::render(const Console& console) {
  std::string out;
  if (tooSmall_) return out;
  if (!drawn_) {
    out += kAttributesOff;
    out += "\x1b[H\x1b[2J";
    out += kScrollRegion;
    for (int row = 1; row <= Console::kRows; ++row) shown_[row] = std::string(Console::kColumns, ' ');
    drawn_ = true;
    stale_ = true;
    cursorRow_ = 0;
  }
  out += scrolled_;
  scrolled_.clear();
  if (out.empty() && !stale_ && console.revision() == revision_) return out;
  stale_ = false;
  revision_ = console.revision();
  for (int row = 1; row <= Console::kRows; ++row) renderRow(row, console.rowText(row), out);
  if (!out.empty() || console.row() != cursorRow_ || console.column() != cursorColumn_) {
    moveTo(out, console.row(), console.column());
    cursorRow_ = console.row();
    cursorColumn_ = console.column();
  }
  return out;
}

std::string AnsiDisplay::resized(std::optional<TerminalSize> size) {
  std::string out = kAttributesOff;
  if (size && size_ && size->rows > size_->rows && rowsScrolledOut_ > 0) {
    // Rows the terminal took back from its scrollback go back there, in order.
    out += kWholeScreenRegion;
    moveTo(out, size->rows, 1);
    out.append(static_cast<std::size_t>(std::min<long>(size->rows - size_->rows, rowsScrolledOut_)), '\n');
  }
  size_ = size;
  scrolled_.clear();
  for (int row = 1; row <= Console::kRows; ++row) shown_[row] = std::string(Console::kColumns, ' ');
  drawn_ = true;
  stale_ = true;
  cursorRow_ = 0;
  tooSmall_ = size && !holdsScreen(*size);
  if (tooSmall_) {
    // Blanked row by row: a terminal may keep a whole-screen clear in its scrollback.
    out += kWholeScreenRegion;
    out += "\x1b[2;1H\x1b[J\x1b[1;1H\x1b[2K";
    out += smallTerminalMessage(*size);
    return out;
  }
  out += kScrollRegion;
  for (int row = 1; row < Console::kRows; ++row) {
    moveTo(out, row, 1);
    out += "\x1b[2K";
  }
  moveTo(out, Console::kRows, 1);
  out += "\x1b[J";  // row 25 and whatever a taller terminal has below it
  return out;
}

// Draws row 1 as it leaves, then scrolls the region up by one row.
void AnsiDisplay::rowScrolledOff(const std::string& text) {
  if (!drawn_ || tooSmall_) return;
  renderRow(1, text, scrolled_);
  moveTo(scrolled_, Console::kScrollRows, 1);
  scrolled_ += '\n';
  for (int row = 1; row < Console::kScrollRows; ++row) shown_[row].swap(shown_[row + 1]);
  shown_[Console::kScrollRows] = std::string(Console::kColumns, ' ');
  cursorRow_ = 0;
  ++rowsScrolledOut_;
  if (scrolled_.size() >= kScrolledLimit && fd_ >= 0) {
    writeAll(fd_, scrolled_);
    scrolled_.clear();
  }
}

// Redraws the stretch of the row from its first to its last changed cell.
void AnsiDisplay::renderRow(int row, const std::string& text, std::string& out) {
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
  std::string out = kAttributesOff;
  if (tooSmall_) {
    out += "\r\n";  // below the message
    return out;
  }
  int lastRow = 0;
  if (drawn_) {
    out += kWholeScreenRegion;
    for (int row = 1; row <= Console::kRows; ++row) {
      if (shown_[row].find_first_not_of(' ') != std::string::npos) lastRow = row;
    }
  }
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
