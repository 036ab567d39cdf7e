#include "tools/typed_number.h"

#include <charconv>
#include <cstdio>

#include "dialogue/answers.h"
#include "fields/checked_real.h"

namespace kartovan::tools {

TypedNumber typedNumberFor(double value) {
  const Real target = checkedReal(value);
  char text[64];
  // The shortest decimal text that reads back as the real, in the
  // dialogue's letters (E for the exponent); nine significant digits always
  // do, should the answer rules round a shorter one elsewhere.
  const auto shortest = std::to_chars(text, text + sizeof text, target);
  std::string candidate(text, shortest.ptr);
  for (char& c : candidate) {
    if (c == 'e') c = 'E';
  }
  for (int digits = 0; digits <= 9; ++digits) {
    if (digits > 0) {
      std::snprintf(text, sizeof text, "%.*G", digits, static_cast<double>(target));
      candidate = text;
    }
    const NumberAnswer read = judgeNumberAnswer(candidate);
    if (read.status == NumberAnswer::Status::kAccepted && read.value == target) return {candidate, read.value};
    if (digits == 0) digits = 5;  // then 6 to 9 significant digits
  }
  const NumberAnswer read = judgeNumberAnswer(candidate);
  return {candidate, read.value};
}

}  // namespace kartovan::tools
