/*
 * Sorts a command line into operands and named values in one pass from left to right, guided by
 * the caller's table of specs. Values are stored under the long name whichever form was typed, so
 * lookups must use the long name.
 */
#include "tools/option_parser.h"

#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

// The pointer returned points into the caller's table. An empty short name means there is none and
// must not match.
const OptionSpec* findSpec(std::string_view name, std::span<const OptionSpec> specs) {
  for (const OptionSpec& spec : specs) {
    if (name == spec.name || (!spec.shortName.empty() && name == spec.shortName)) return &spec;
  }
  return nullptr;
}

// A lone "-" is an operand, while "--" passes this test and is handled by parseOptions.
bool looksLikeOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace

// A flag that was given yields an empty vector, not nullopt.
std::optional<std::vector<std::string>> ParsedOptions::values(std::string_view name) const {
  const auto found = values_.find(std::string(name));
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

// A given flag yields nullopt here, so flags are tested with has().
std::optional<std::string> ParsedOptions::value(std::string_view name) const {
  const auto found = values_.find(std::string(name));
  if (found == values_.end() || found->second.empty()) return std::nullopt;
  return found->second.front();
}

ParsedOptions parseOptions(std::span<const std::string> arguments, std::span<const OptionSpec> specs) {
  ParsedOptions parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || !looksLikeOption(argument)) {
      parsed.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = argument;
    std::optional<std::string> attached;
    // Only the first "=" splits: "--title=a=b" gives the value "a=b", and "--output=" gives one
    // empty value. A short name is not split, so "-o=x" is looked up whole.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
      attached = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    const OptionSpec* spec = findSpec(name, specs);
    if (spec == nullptr) throw UsageError("unknown option '" + std::string(name) + "'");
    if (parsed.has(spec->name)) throw UsageError("option " + std::string(spec->name) + " given twice");

    std::vector<std::string> values;
    if (attached) {
      if (spec->valueCount != 1) {
        throw UsageError("option " + std::string(spec->name) +
                         (spec->valueCount == 0 ? " takes no value" : " takes its values as separate arguments"));
      }
      values.push_back(*attached);
    } else {
      for (int v = 0; v < spec->valueCount; ++v) {
        // Advances the outer index, so values are consumed unexamined: after "-o", even "--" is
        // taken as the file name.
        if (++i >= arguments.size()) {
          throw UsageError("option " + std::string(spec->name) + " needs " + std::string(spec->valueNames));
        }
        values.push_back(arguments[i]);
      }
    }
    parsed.set(spec->name, std::move(values));
  }
  return parsed;
}

}  // namespace kartovan::tools
