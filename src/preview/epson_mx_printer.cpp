#include "preview/epson_mx_printer.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace kartovan {

namespace {

constexpr char kEscape = 0x1B;
constexpr double kPicaCharactersPerInch = 10.0;
constexpr double kCondensedCharactersPerInch = 17.16;
// 132 condensed characters take about 7.69 inches.
constexpr double kCondensedLineInches = 132 / kCondensedCharactersPerInch;
constexpr double kDefaultLineSpacing = 36 / 216.0;
constexpr int kTabColumns = 8;
// A position this close to the end of the print line is on it.
constexpr double kSlack = 1e-9;

// Switch parameters are accepted both as the byte 1 and as the digit '1'; isOff does the same for
// 0.
bool isOn(unsigned char parameter) { return parameter == 1 || parameter == '1'; }
bool isOff(unsigned char parameter) { return parameter == 0 || parameter == '0'; }

// The longest sequence: ESC C 0 n.
constexpr std::size_t kLongestSequence = 4;

}  // namespace

class EpsonMxPrinter::State {
 public:
  State(const Paper& paper, PageDone done) : paper_(paper), done_(std::move(done)) { reset(); }

  // Interprets the bytes, keeping back the last few when a sequence may
  // go on in the next piece.
  void feed(std::string_view bytes) {
    held_.append(bytes);
    stream_ = held_;
    at_ = 0;
    while (at_ < stream_.size() && (ended_ || stream_.size() - at_ >= kLongestSequence)) step();
    start_ += at_;
    held_.erase(0, at_);
  }

  int finish() {
    ended_ = true;
    feed({});
    // The sheets up to the last one the printer reached.
    for (; current_.page < pageCount_; ++current_.page) {
      done_(std::move(current_));
      current_.characters.clear();
      current_.unknown.clear();
    }
    return pageCount_;
  }

 private:
  void reset() {
    condensed_ = doubleWidthLine_ = doubleWidth_ = false;
    superscript_ = subscript_ = emphasized_ = italic_ = false;
    lineSpacing_ = kDefaultLineSpacing;
    formLength_ = paper_.heightInches;
  }

  double cellWidth() const {
    const double width = 1 / (condensed_ ? kCondensedCharactersPerInch : kPicaCharactersPerInch);
    // The two double width switches do not add up: with both on, a pica cell is 0.2 inch, not 0.4.
    return doubleWidth_ || doubleWidthLine_ ? 2 * width : width;
  }
  double lineWidth() const { return condensed_ ? kCondensedLineInches : kPrintLineInches; }

  // The page the current line is on: pages follow one another every form
  // length. The sheets passed are done.
  void settlePage() {
    while (linePosition_ >= pageTop_ + formLength_) {
      pageTop_ += formLength_;
      ++page_;
    }
    handOverBefore(page_);
  }

  void handOverBefore(int page) {
    if (page + 1 > pageCount_) pageCount_ = page + 1;
    while (current_.page < page) {
      done_(std::move(current_));
      current_.characters.clear();
      current_.unknown.clear();
      ++current_.page;
      lineStart_ = 0;
    }
  }

  void endLine(double feed) {
    column_ = 0;
    doubleWidthLine_ = false;
    linePosition_ += feed;
    settlePage();
    lineStart_ = current_.characters.size();
  }

  void strike(char character) {
    const double width = cellWidth();
    if (column_ + width > lineWidth() + kSlack) endLine(lineSpacing_);
    StruckCharacter struck;
    struck.page = page_;
    struck.left = leftMarginInches(paper_) + column_;
    struck.top = linePosition_ - pageTop_;
    struck.width = width;
    struck.character = character;
    struck.superscript = superscript_;
    struck.subscript = subscript_;
    struck.emphasized = emphasized_;
    struck.italic = italic_;
    current_.characters.push_back(struck);
    column_ += width;
  }

  void unknown(std::size_t from) {
    // Unknown bytes in a row on one line make one report.
    std::vector<UnknownSequence>& reports = current_.unknown;
    const std::string_view bytes = stream_.substr(from, at_ - from);
    const std::size_t offset = start_ + from;
    if (!reports.empty() && reports.back().offset + reports.back().bytes.size() == offset &&
        reports.back().page == page_ && reports.back().top == linePosition_ - pageTop_) {
      reports.back().bytes.append(bytes);
      return;
    }
    reports.push_back(UnknownSequence{page_, linePosition_ - pageTop_, offset, std::string(bytes)});
  }

  // The parameter byte of a sequence, or nothing at the end of the stream.
  bool parameter(unsigned char& value) {
    if (at_ >= stream_.size()) return false;
    value = static_cast<unsigned char>(stream_[at_++]);
    return true;
  }

  void step() {
    const std::size_t from = at_;
    const unsigned char byte = static_cast<unsigned char>(stream_[at_++]);
    if (byte >= 0x20 && byte < 0x7F) return strike(static_cast<char>(byte));
    switch (byte) {
      case 0x00:  // NUL
      case 0x07:  // BEL: the buzzer
        return;
      case 0x08:  // BS
        column_ = std::fmax(0.0, column_ - cellWidth());
        return;
      case 0x09: {  // HT
        const double stop = kTabColumns * cellWidth();
        const double next = (std::floor(column_ / stop + kSlack) + 1) * stop;
        if (next > lineWidth() + kSlack) return endLine(lineSpacing_);
        column_ = next;
        return;
      }
      case 0x0A:  // LF
      case 0x0B:  // VT, with no vertical tabs set
        return endLine(lineSpacing_);
      case 0x0C:  // FF: to the top of the next form
        endLine(0);
        pageTop_ += formLength_;
        ++page_;
        linePosition_ = pageTop_ + kTopMarginInches;
        settlePage();
        lineStart_ = current_.characters.size();
        return;
      case 0x0D:  // CR
        column_ = 0;
        lineStart_ = current_.characters.size();
        return;
      case 0x0E:  // SO
        doubleWidthLine_ = true;
        return;
      case 0x14:  // DC4
        doubleWidthLine_ = false;
        return;
      case 0x0F:  // SI
        condensed_ = true;
        return;
      case 0x12:  // DC2
        condensed_ = false;
        return;
      case 0x18:  // CAN: the line buffer is emptied
        current_.characters.resize(lineStart_);
        column_ = 0;
        return;
      case 0x7F:  // DEL: the last character in the buffer
        if (current_.characters.size() > lineStart_) {
          column_ -= current_.characters.back().width;
          current_.characters.pop_back();
        }
        return;
      case kEscape:
        if (!escape()) unknown(from);
        return;
      default:
        unknown(from);
    }
  }

  // The sequence after ESC; false when it is not one the printer knows.
  bool escape() {
    unsigned char command = 0;
    unsigned char n = 0;
    if (!parameter(command)) return false;
    switch (command) {
      case '@':
        reset();
        return true;
      case '0':
        lineSpacing_ = 1 / 8.0;
        return true;
      case '1':
        lineSpacing_ = 7 / 72.0;
        return true;
      case '2':
        lineSpacing_ = kDefaultLineSpacing;
        return true;
      case '3':
        if (!parameter(n)) return false;
        lineSpacing_ = n / 216.0;
        return true;
      case 'A':
        if (!parameter(n) || n > 85) return false;
        lineSpacing_ = n / 72.0;
        return true;
      case 'J':
        if (!parameter(n)) return false;
        endLine(n / 216.0);
        return true;
      case 'C':
        if (!parameter(n)) return false;
        if (n != 0) {
          // Lines of no height make a form of none, which no paper
          // moves through: the sequence is not one the printer takes.
          if (!(lineSpacing_ > 0)) return false;
          formLength_ = n * lineSpacing_;
          return true;
        }
        if (!parameter(n) || n == 0 || n > 22) return false;
        formLength_ = n;
        return true;
      case 'E':
      case 'G':
        emphasized_ = true;
        return true;
      case 'F':
      case 'H':
        emphasized_ = false;
        return true;
      case '4':
        italic_ = true;
        return true;
      case '5':
        italic_ = false;
        return true;
      case 'S':
        if (!parameter(n) || !(isOn(n) || isOff(n))) return false;
        superscript_ = isOff(n);
        subscript_ = isOn(n);
        return true;
      case 'T':
        superscript_ = subscript_ = false;
        return true;
      case 'W':
        if (!parameter(n) || !(isOn(n) || isOff(n))) return false;
        doubleWidth_ = isOn(n);
        return true;
      default:
        return false;
    }
  }

  Paper paper_;
  PageDone done_;
  std::string held_;        // the bytes fed and not yet interpreted
  std::string_view stream_;  // held_ while a piece is interpreted
  std::size_t at_ = 0;
  std::size_t start_ = 0;  // the stream offset of held_'s first byte
  bool ended_ = false;
  PrintedPage current_;  // the sheet being printed
  int pageCount_ = 1;

  double column_ = 0;  // inches from the left margin
  double linePosition_ = kTopMarginInches;  // the line's top, inches down the paper from the first sheet's top
  double pageTop_ = 0;
  int page_ = 0;
  std::size_t lineStart_ = 0;  // the first character of the line buffer

  bool condensed_ = false;
  bool doubleWidthLine_ = false;
  bool doubleWidth_ = false;
  bool superscript_ = false;
  bool subscript_ = false;
  bool emphasized_ = false;
  bool italic_ = false;
  double lineSpacing_ = kDefaultLineSpacing;
  double formLength_ = 11;
};

EpsonMxPrinter::EpsonMxPrinter(const Paper& paper, PageDone done)
    : state_(std::make_unique<State>(paper, std::move(done))) {}

EpsonMxPrinter::~EpsonMxPrinter() = default;

void EpsonMxPrinter::feed(std::string_view bytes) { state_->feed(bytes); }

int EpsonMxPrinter::finish() { return state_->finish(); }

Printout printOnPaper(std::string_view stream, const Paper& paper) {
  Printout printout;
  printout.paper = paper;
  EpsonMxPrinter printer(paper, [&](PrintedPage&& page) {
    printout.characters.insert(printout.characters.end(), page.characters.begin(), page.characters.end());
    printout.unknown.insert(printout.unknown.end(), page.unknown.begin(), page.unknown.end());
  });
  printer.feed(stream);
  printout.pageCount = printer.finish();
  return printout;
}

}  // namespace kartovan
