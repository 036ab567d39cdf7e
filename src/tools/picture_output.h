// What the subcommands that draw share: "--dpi N" for PNG output, the
// format named by the output's extension, and writing the drawn bytes as
// the run's output file.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "cairo/document_format.h"
#include "tools/command_table.h"
#include "tools/option_parser.h"

namespace kartovan::tools {

// Constant-initialised in the header, as kOutputOption is.
inline constexpr OptionSpec kDpiOption{"--dpi", "", 1, "N", "pixels per inch of a PNG, 10 to 1200", "100"};

// The pixels per inch of "--dpi", 100 when it is left out; a UsageError
// unless it is a whole number from 10 to 1200.
double dotsPerInchOf(const ParsedOptions& options);

// The format the output path names; a UsageError when it names none of `allowed`.
DocumentFormat pictureFormatOf(const std::string& output, std::initializer_list<DocumentFormat> allowed);

// A PNG of this many pixels is more than cairo draws: a RunFailure that
// says so and what to do instead.
void checkPngSize(double widthInches, double heightInches, double dotsPerInch);

// Writes `bytes` as the complete output file of the run.
void writePictureOutput(const std::string& bytes, const CommandContext& context);

}  // namespace kartovan::tools
