// The one command-line parser of kartovan-tools: named options after the
// subcommand, each taking a fixed number of values ("--limits" four,
// "--printer" none), and the operands between them. Every subcommand shares
// its rules, so a script meets one set of conventions.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kartovan::tools {

struct OptionSpec {
  std::string_view name;       // "--title"
  std::string_view shortName;  // "-o", or empty
  int valueCount = 1;          // 0 for a flag
  std::string_view valueNames; // "TEXT", "XMIN YMIN XMAX YMAX"; shown in the help
  std::string_view help;       // what the option stands for
  std::string_view byDefault;  // what holds when it is left out; shown in the help
};

class ParsedOptions {
 public:
  std::vector<std::string> operands;

  bool has(std::string_view name) const { return values_.contains(std::string(name)); }
  // The values of an option that was given, in order; nothing when it was not.
  std::optional<std::vector<std::string>> values(std::string_view name) const;
  // The one value of a single-value option that was given.
  std::optional<std::string> value(std::string_view name) const;

  void set(std::string_view name, std::vector<std::string> values) { values_[std::string(name)] = std::move(values); }

 private:
  std::map<std::string, std::vector<std::string>> values_;
};

// Reads `arguments` (those after the subcommand). "--name VALUE..." and, for
// an option of one value, "--name=VALUE"; a value is taken as it stands, so
// it may begin with "-" ("--central-meridian -99"). "--" ends the options.
// An unknown option, a missing value, a value given to a flag and an option
// given twice are UsageErrors naming the option.
ParsedOptions parseOptions(std::span<const std::string> arguments, std::span<const OptionSpec> specs);

}  // namespace kartovan::tools
