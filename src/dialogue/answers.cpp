/*
 * Asks for text, numbers and integers on the console and repeats the prompt until the typed line
 * fits. Each ask function passes askUntilAccepted a lambda that judges the line, stores the value
 * in a local of the ask function and returns the status that ends or continues the loop. The
 * judging functions work on the line alone and never touch the session. When input ends, the
 * exception from readAnswerLine leaves the loop without an answer.
 */
#include "dialogue/answers.h"

#include <cmath>

#include "dialogue/answer_line.h"
#include "dialogue/session.h"
#include "fields/number_grammar.h"

namespace kartovan {

namespace {

// Returns the line's size when only blanks remain, which is how callers test that nothing else
// follows.
std::size_t skipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

void writePrompt(Session& session, std::string_view prompt, PromptForm form) {
  session.screen.printText(prompt);
  if (form == PromptForm::kQuestion) session.screen.printText("? ");
}

void writeLineOfItsOwn(Session& session, std::string_view text) {
  if (session.screen.column() != 0) session.screen.endLine();
  session.screen.printText(text);
  session.screen.endLine();
}

// Asks until `judge` accepts the line; `judge` gives the status and stores
// the value on acceptance.
template <typename Judge>
void askUntilAccepted(Session& session, std::string_view prompt, PromptForm form, Judge judge) {
  for (;;) {
    writePrompt(session, prompt, form);
    const std::string line = readAnswerLine(session);
    const NumberAnswer::Status status = judge(line);
    if (status == NumberAnswer::Status::kAccepted) return;
    // Does not end the round: an overflow prints both messages before the prompt returns.
    if (status == NumberAnswer::Status::kOverflow) writeLineOfItsOwn(session, "Overflow");
    writeLineOfItsOwn(session, "?Redo from start");
  }
}

}  // namespace

std::optional<std::string> judgeTextAnswer(std::string_view line) {
  std::size_t at = skipBlanks(line, 0);
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    // An unclosed quote takes the rest of the line, commas and trailing blanks included.
    if (close == std::string_view::npos) return std::string(line.substr(at + 1));
    std::string field(line.substr(at + 1, close - at - 1));
    // Only blanks may follow the closing quote. A doubled quote is no escape: "a""b" closes after
    // a and is refused.
    if (skipBlanks(line, close + 1) != line.size()) return std::nullopt;
    return field;
  }
  const std::size_t comma = line.find(',', at);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string field(line.substr(at));
  // For an empty line find_last_not_of gives npos, and npos + 1 wraps to 0, so the answer is
  // accepted as empty text.
  field.erase(field.find_last_not_of(' ') + 1);
  return field;
}

NumberAnswer judgeNumberAnswer(std::string_view line) {
  const std::size_t at = skipBlanks(line, 0);
  const std::string_view rest = line.substr(at);
  const ScannedNumber number = scanNumber(rest);
  // The end counts from the start of rest, not of line. Testing it before the overflow means that
  // a number too large but followed by other text is refused without "Overflow".
  if (skipBlanks(rest, number.end) != rest.size()) return {NumberAnswer::Status::kRefused, 0};
  if (number.overflow) return {NumberAnswer::Status::kOverflow, 0};
  return {NumberAnswer::Status::kAccepted, number.value};
}

IntegerAnswer judgeIntegerAnswer(std::string_view line) {
  const NumberAnswer number = judgeNumberAnswer(line);
  if (number.status != NumberAnswer::Status::kAccepted) return {number.status, 0};
  const double rounded = std::round(static_cast<double>(number.value));
  // The range applies after rounding, and before the cast so that the value fits: 32767.4 becomes
  // 32767 and passes, while 32767.5 becomes 32768 and overflows. Halves round away from zero, so
  // -32768.5 overflows too.
  if (rounded < -32768.0 || rounded > 32767.0) return {NumberAnswer::Status::kOverflow, 0};
  return {NumberAnswer::Status::kAccepted, static_cast<Integer>(rounded)};
}

std::string askText(Session& session, std::string_view prompt, PromptForm form) {
  std::string answer;
  askUntilAccepted(session, prompt, form, [&](const std::string& line) {
    std::optional<std::string> text = judgeTextAnswer(line);
    if (!text) return NumberAnswer::Status::kRefused;
    answer = std::move(*text);
    return NumberAnswer::Status::kAccepted;
  });
  return answer;
}

Real askNumber(Session& session, std::string_view prompt, PromptForm form) {
  Real answer = 0;
  askUntilAccepted(session, prompt, form, [&](const std::string& line) {
    const NumberAnswer number = judgeNumberAnswer(line);
    // Stored even when the line is refused; the loop ends only on an accepted line, whose value
    // overwrites it.
    answer = number.value;
    return number.status;
  });
  return answer;
}

Integer askInteger(Session& session, std::string_view prompt, PromptForm form) {
  Integer answer = 0;
  askUntilAccepted(session, prompt, form, [&](const std::string& line) {
    const IntegerAnswer number = judgeIntegerAnswer(line);
    answer = number.value;
    return number.status;
  });
  return answer;
}

}  // namespace kartovan
