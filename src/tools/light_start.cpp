/*
 * Judges from the command line, with at most one look into a file, whether the small program can
 * run it. runsWithoutGis settles the fixed cases and passes a grid line to gridRunsWithoutGis,
 * which steps through the arguments by the value counts in kGridAnswerOptions. Only when the first
 * operand's name fits does it call plainNumbers, by default holdsPlainNumbers. Whatever is not
 * recognised gives false.
 */
#include "tools/light_start.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace kartovan::tools {

namespace {

struct ValueOption {
  std::string_view name;
  int values;
};

// The options of grid that answer the dialogue's questions, with the
// number of values each takes.
constexpr ValueOption kGridAnswerOptions[] = {
    {"-o", 1},          {"--output", 1},     {"--title", 1}, {"--limits", 4},    {"--projection", 1},
    {"--central-meridian", 1}, {"--h-spacing", 1}, {"--v-spacing", 1}, {"--scale", 1}, {"--skip", 1},
    {"--algorithm", 1}, {"--radius", 1},     {"--order", 1}, {"--coefficients", 1},
};

const ValueOption* answerOption(std::string_view name) {
  for (const ValueOption& option : kGridAnswerOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The comparison is by exact case, so "points.Txt" is turned away.
bool isControlPointFileName(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return extension.empty() || extension == ".txt" || extension == ".TXT";
}

bool gridRunsWithoutGis(const std::vector<std::string>& arguments,
                        const std::function<bool(const std::string&)>& plainNumbers) {
  int points = 0;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() > 1 && argument[0] == '-') {
      const std::size_t equals = argument.find('=');
      const bool joined = argument.starts_with("--") && equals != std::string::npos;
      const ValueOption* option = answerOption(joined ? std::string_view(argument).substr(0, equals) : argument);
      if (option == nullptr || (joined && option->values != 1)) return false;
      // Steps over the values unread, since they may begin with "-": with "--limits" at 1, i
      // becomes 5 and the loop goes on at 6.
      if (!joined) i += static_cast<std::size_t>(option->values);
      continue;
    }
    // The order matters: the file is opened only for a first operand whose name fits.
    if (++points > 1 || !isControlPointFileName(argument) || !plainNumbers(argument)) return false;
  }
  return points == 1;
}

}  // namespace

bool holdsPlainNumbers(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  char bytes[4096];
  file.read(bytes, sizeof bytes);
  // A file shorter than the buffer sets eof and fail but not bad, so it is still judged, by
  // gcount; an empty one passes.
  if (file.bad()) return false;
  const std::string_view read(bytes, static_cast<std::size_t>(file.gcount()));
  // strchr also finds the terminating NUL of its string, so '\0' has to be ruled out first.
  return std::all_of(read.begin(), read.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c != '\0' && std::strchr("+-.eEdD, \t\r\n\x1a", c) != nullptr);
  });
}

bool runsWithoutGis(const std::vector<std::string>& arguments,
                    const std::function<bool(const std::string&)>& plainNumbers) {
  if (arguments.empty()) return false;
  if (arguments.size() == 1 && arguments[0] == "--version") return true;
  // Looks at every argument, option values included, and comes before the map test so that "map
  // --help" gives false.
  const bool help = std::any_of(arguments.begin(), arguments.end(),
                                [](const std::string& a) { return a == "--help" || a == "-h"; });
  if (help) return false;
  if (arguments[0] == "map") return true;
  if (arguments[0] == "grid") return gridRunsWithoutGis(arguments, plainNumbers);
  return false;
}

}  // namespace kartovan::tools
