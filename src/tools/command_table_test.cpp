/*
 * Runs whole command lines through runCommandLine with string streams in place of the terminal,
 * and checks the exit status and both texts. The first test walks commandTable(), so a new entry
 * is covered without a change here; the other two use fixed command lines.
 */
#include "tools/command_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/exit_status.h"

namespace kartovan::tools {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A fresh context for each call keeps the paths learned in one command line out of the next.
Outcome run(std::vector<std::string> arguments) {
  CommandContext context;
  std::ostringstream out, err;
  const int status = runCommandLine(arguments, context, out, err);
  return {status, out.str(), err.str()};
}

// Every subcommand a later change adds is held to the same conventions.
TEST(CommandTableTest, TheHelpListsEverySubcommandAndOptionWithWhatHoldsByDefault) {
  const std::string help = programHelp();
  ASSERT_FALSE(commandTable().empty());
  for (const Command& command : commandTable()) {
    EXPECT_NE(help.find("  " + std::string(command.name) + " "), std::string::npos) << command.name;
    EXPECT_NE(help.find(commandHelp(command)), std::string::npos) << command.name;
    const Outcome own = run({std::string(command.name), "--help"});
    EXPECT_EQ(own.status, kSucceeded);
    EXPECT_EQ(own.out, commandHelp(command));
    for (const OptionSpec& option : command.options) {
      // The output option has no default to state: leaving it out is a usage error, as `grid
      // points.xyz` shows in the next test.
      const bool needsNoDefault = option.shortName == "-o";
      EXPECT_TRUE(needsNoDefault || !option.byDefault.empty()) << command.name << " " << option.name;
      EXPECT_NE(commandHelp(command).find(option.name), std::string::npos) << option.name;
      if (!option.byDefault.empty()) {
        EXPECT_NE(commandHelp(command).find("(default: " + std::string(option.byDefault) + ")"), std::string::npos)
            << option.name;
      }
    }
  }
}

TEST(CommandTableTest, UsageErrorsAreStatusTwoAndOneLineWithAHint) {
  // In order: no subcommand, an unknown one, no operand, no -o, a second operand, and an option
  // without its value.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"gird"},
      {"grid"},
      {"grid", "points.xyz"},
      {"map", "a.grd", "b.grd", "-o", "c.map"},
      {"map", "a.grd", "-o", "c.map", "--chars-per-panel"},
  };
  for (const auto& line : lines) {
    const Outcome outcome = run(line);
    EXPECT_EQ(outcome.status, kUsageError) << outcome.err;
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find(" (see 'kartovan-tools"), std::string::npos) << outcome.err;
    // The first newline must be the last character, so a second line and a missing line end both
    // fail. An empty text would make both sides npos, but the hint check has failed by then.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
}

TEST(CommandTableTest, HelpAndVersionGoToStandardOutput) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, kSucceeded);
  EXPECT_EQ(help.out, programHelp());
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, kSucceeded);
  EXPECT_EQ(version.out, "kartovan-tools 2.0\n");
  EXPECT_TRUE(version.err.empty());
}

}  // namespace
}  // namespace kartovan::tools
