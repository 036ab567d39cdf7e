// Typed answers over arbitrary keystrokes. The bytes are typed into a
// scripted terminal and answered, in turn, to askText, askNumber and
// askInteger until the input ends. Alongside, the same bytes are edited into
// answer lines here (Enter, erase, the 255-character limit) and each line is
// judged; every ask must return the value of the first line its kind
// accepts, write "?Redo from start" once per refused line and "Overflow"
// before it for each line out of range, and end with nothing but InputEnded.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/answer_line.h"
#include "dialogue/answers.h"
#include "dialogue/run_control.h"
#include "dialogue/session.h"
#include "fields/number_grammar.h"
#include "fuzz_check.h"
#include "platform/stream_key_decoder.h"
#include "support/fake_clock.h"
#include "support/fake_file_system.h"
#include "support/fake_printer.h"

namespace kartovan::fuzz {
namespace {

// The answer lines the keys make, and the unfinished one after the last Enter.
struct EditedLines {
  std::vector<std::string> lines;
  std::string unfinished;
  int beeps = 0;
};

EditedLines editLines(std::string_view bytes) {
  EditedLines edited;
  StreamKeyDecoder decoder;
  std::string line;
  for (char byte : bytes) {
    const std::optional<Key> key = decoder.feed(static_cast<unsigned char>(byte));
    if (!key) continue;
    if (key->kind == Key::Kind::kEnter) {
      edited.lines.push_back(line);
      line.clear();
    } else if (key->kind == Key::Kind::kErase) {
      if (!line.empty()) line.pop_back();
    } else if (key->kind == Key::Kind::kCharacter) {
      if (line.size() >= kMaxAnswerLength) {
        ++edited.beeps;
      } else {
        line += key->byte;
      }
    }
  }
  edited.unfinished = line;
  return edited;
}

bool isBlankOnly(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// What holds for each judge on its own.
void checkJudges(const std::string& line) {
  if (const std::optional<std::string> text = judgeTextAnswer(line)) {
    FUZZ_CHECK(text->size() <= line.size());
    FUZZ_CHECK(line.find(*text) != std::string::npos);
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '"') {
      FUZZ_CHECK(text->find('"') == std::string::npos);
    } else {
      FUZZ_CHECK(text->find(',') == std::string::npos);
      FUZZ_CHECK(text->empty() || (text->front() != ' ' && text->back() != ' '));
    }
  } else {
    FUZZ_CHECK(line.find(',') != std::string::npos || line.find('"') != std::string::npos);
  }

  const NumberAnswer number = judgeNumberAnswer(line);
  FUZZ_CHECK(isProgramReal(number.value));
  if (number.status == NumberAnswer::Status::kAccepted) {
    const ScannedNumber scanned = scanNumber(line);
    FUZZ_CHECK(!scanned.overflow && scanned.value == number.value);
    FUZZ_CHECK(isBlankOnly(std::string_view(line).substr(scanned.end)));
    if (isBlankOnly(line)) FUZZ_CHECK(number.value == 0);
  } else {
    FUZZ_CHECK(number.value == 0);
  }

  const IntegerAnswer integer = judgeIntegerAnswer(line);
  if (number.status != NumberAnswer::Status::kAccepted) {
    FUZZ_CHECK(integer.status == number.status);
  } else if (integer.status == NumberAnswer::Status::kAccepted) {
    FUZZ_CHECK(std::fabs(static_cast<double>(integer.value) - static_cast<double>(number.value)) <= 0.5);
    FUZZ_CHECK(std::round(static_cast<double>(number.value)) == integer.value);
  } else {
    FUZZ_CHECK(integer.status == NumberAnswer::Status::kOverflow);
    FUZZ_CHECK(std::fabs(std::round(static_cast<double>(number.value))) > 32767.0);
  }
}

// A terminal that gives the keys of piped input and counts the beeps; it
// keeps no screen copies, so long inputs stay fast.
class KeyTerminal : public Terminal {
 public:
  explicit KeyTerminal(std::string_view bytes) {
    StreamKeyDecoder decoder;
    for (char byte : bytes) {
      if (const std::optional<Key> key = decoder.feed(static_cast<unsigned char>(byte))) keys_.push_back(*key);
    }
  }
  std::optional<Key> readKey(const Console&) override {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  void refresh(const Console&) override {}
  void tone(int, double) override {}
  void beep() override { ++beeps; }
  std::size_t keysLeft() const { return keys_.size() - next_; }

  int beeps = 0;

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
};

// Collects the rows the console finishes.
struct Rows : ConsoleObserver {
  void rowFinished(const std::string& text) override { rows.push_back(text); }
  void screenCleared() override {}
  std::vector<std::string> rows;
};

enum class Kind { kText, kNumber, kInteger };

// How the ask of `kind` judges `line`: kAccepted, kRefused or kOverflow.
NumberAnswer::Status statusOf(Kind kind, const std::string& line) {
  switch (kind) {
    case Kind::kText:
      return judgeTextAnswer(line) ? NumberAnswer::Status::kAccepted : NumberAnswer::Status::kRefused;
    case Kind::kNumber:
      return judgeNumberAnswer(line).status;
    case Kind::kInteger:
      return judgeIntegerAnswer(line).status;
  }
  return NumberAnswer::Status::kRefused;
}

}  // namespace
}  // namespace kartovan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  using namespace kartovan::fuzz;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const EditedLines edited = editLines(bytes);
  for (const std::string& line : edited.lines) checkJudges(line);

  KeyTerminal terminal(bytes);
  FakeFileSystem fileSystem;
  FakePrinter printer;
  FakeClock clock;
  Session session(Devices{terminal, fileSystem, printer, clock});
  Rows rows;
  session.console.setObserver(&rows);

  std::size_t nextLine = 0;
  int redos = 0;
  int overflows = 0;
  bool ended = false;
  for (int ask = 0; !ended; ++ask) {
    const auto kind = static_cast<Kind>(ask % 3);
    // The line the ask must accept, counting the refusals before it.
    std::optional<std::size_t> accepted;
    std::size_t at = nextLine;
    int refusedHere = 0;
    int overflowsHere = 0;
    for (; at < edited.lines.size(); ++at) {
      const NumberAnswer::Status status = statusOf(kind, edited.lines[at]);
      if (status == NumberAnswer::Status::kAccepted) {
        accepted = at;
        break;
      }
      ++refusedHere;
      if (status == NumberAnswer::Status::kOverflow) ++overflowsHere;
    }
    try {
      switch (kind) {
        case Kind::kText: {
          const std::string text = askText(session, "Name", PromptForm::kQuestion);
          FUZZ_CHECK(accepted && text == *judgeTextAnswer(edited.lines[*accepted]));
          break;
        }
        case Kind::kNumber: {
          const Real number = askNumber(session, "= ", PromptForm::kPlain);
          FUZZ_CHECK(accepted && number == judgeNumberAnswer(edited.lines[*accepted]).value);
          break;
        }
        case Kind::kInteger: {
          const Integer integer = askInteger(session, "", PromptForm::kQuestion);
          FUZZ_CHECK(accepted && integer == judgeIntegerAnswer(edited.lines[*accepted]).value);
          break;
        }
      }
      nextLine = *accepted + 1;
    } catch (const InputEnded&) {
      FUZZ_CHECK(!accepted);
      ended = true;
    }
    redos += refusedHere;
    overflows += overflowsHere;
  }
  FUZZ_CHECK(terminal.keysLeft() == 0);
  FUZZ_CHECK(terminal.beeps == edited.beeps);

  session.console.flushObserver();
  session.console.setObserver(nullptr);
  int redoRows = 0;
  int overflowRows = 0;
  for (const std::string& row : rows.rows) {
    if (row == "?Redo from start") ++redoRows;
    if (row == "Overflow") ++overflowRows;
  }
  // A typed line, finished or not, may itself put "Overflow" or "?Redo from
  // start" on a row of its own; those rows count as well.
  int typedRows = 0;
  int typedOverflowRows = 0;
  std::vector<std::string> typed = edited.lines;
  typed.push_back(edited.unfinished);
  for (const std::string& line : typed) {
    if (line.find("?Redo from start") != std::string::npos) ++typedRows;
    if (line.find("Overflow") != std::string::npos) ++typedOverflowRows;
  }
  FUZZ_CHECK(redoRows >= redos && redoRows <= redos + typedRows);
  FUZZ_CHECK(overflowRows >= overflows && overflowRows <= overflows + typedOverflowRows);
  return 0;
}
