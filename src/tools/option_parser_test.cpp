/*
 * Checks the parser's rules on a small table of its own, covering the value counts 0, 1 and 4. The
 * first three tests read accepted command lines back through operands, value(), values() and
 * has(); the last one compares the text of each refusal.
 */
#include "tools/option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tool_errors.h"

namespace kartovan::tools {
namespace {

// The help and default texts are blank because parseOptions reads neither; the value names matter,
// as a missing value's message quotes them.
const OptionSpec kSpecs[] = {
    {"--output", "-o", 1, "FILE", "", ""},
    {"--limits", "", 4, "XMIN YMIN XMAX YMAX", "", ""},
    {"--printer", "", 0, "", "", ""},
    {"--central-meridian", "", 1, "DEGREES", "", ""},
};

ParsedOptions parse(std::vector<std::string> arguments) { return parseOptions(arguments, kSpecs); }

// "-5" is no option here because --limits takes the four arguments after it, and "-o" is found
// again under "--output".
TEST(OptionParserTest, ReadsOperandsValuesAndFlagsInAnyOrder) {
  const ParsedOptions parsed =
      parse({"--limits", "0", "-5", "100", "1e3", "in.xyz", "-o", "out.grd", "--printer", "--central-meridian=-99"});
  EXPECT_EQ(parsed.operands, std::vector<std::string>{"in.xyz"});
  EXPECT_EQ(parsed.value("--output"), "out.grd");
  EXPECT_EQ(parsed.values("--limits"), (std::vector<std::string>{"0", "-5", "100", "1e3"}));
  EXPECT_TRUE(parsed.has("--printer"));
  EXPECT_EQ(parsed.value("--central-meridian"), "-99");
  EXPECT_FALSE(parsed.has("--title"));
}

TEST(OptionParserTest, ValuesAreTakenAsTheyStand) {
  // A value may begin with "-" or be empty: it is the answer typed.
  const ParsedOptions parsed = parse({"--central-meridian", "-99", "--output", ""});
  EXPECT_EQ(parsed.value("--central-meridian"), "-99");
  EXPECT_EQ(parsed.values("--output"), std::vector<std::string>{""});
}

// Without the "--", "-o" would take "--printer" as its value and leave no operands.
TEST(OptionParserTest, DoubleDashEndsTheOptions) {
  const ParsedOptions parsed = parse({"--", "-o", "--printer"});
  EXPECT_EQ(parsed.operands, (std::vector<std::string>{"-o", "--printer"}));
  EXPECT_FALSE(parsed.has("--printer"));
}

TEST(OptionParserTest, RefusesWhatIsNotAValidOptionUse) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--scael", "2"}, "unknown option '--scael'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--limits", "1", "2", "3"}, "option --limits needs XMIN YMIN XMAX YMAX"},
      {{"-o"}, "option --output needs FILE"},
      {{"--printer=yes"}, "option --printer takes no value"},
      {{"--limits=1"}, "option --limits takes its values as separate arguments"},
      {{"-o", "a", "--output", "b"}, "option --output given twice"},
  };
  for (const auto& c : cases) {
    try {
      parse(c.arguments);
      // Reached when parse did not throw, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.arguments.front();
    } catch (const UsageError& error) {
      // The whole message is compared, including the long name reported for "-o".
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace kartovan::tools
