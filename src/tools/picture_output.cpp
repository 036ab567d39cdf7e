/*
 * Turns the output options into a resolution and a format, checks the size of a PNG and writes the
 * drawn bytes to the output path. Arguments that can't be used end in a UsageError, while a
 * picture that is too large or can't be written ends in a RunFailure.
 */
#include "tools/picture_output.h"

#include <charconv>
#include <cmath>

#include "fields/program_error.h"
#include "tools/error_report.h"
#include "tools/output_options.h"
#include "tools/tool_devices.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {
constexpr int kLowestDpi = 10;
constexpr int kHighestDpi = 1200;
constexpr int kDefaultDpi = 100;
// Cairo's image surfaces hold at most this many pixels a side.
constexpr double kLargestPngSide = 32767;

std::string_view extensionName(DocumentFormat format) {
  switch (format) {
    case DocumentFormat::kPdf:
      return ".pdf";
    case DocumentFormat::kSvg:
      return ".svg";
    case DocumentFormat::kPng:
      return ".png";
  }
  return "";
}
}  // namespace

double dotsPerInchOf(const ParsedOptions& options) {
  const std::optional<std::string> value = options.value(kDpiOption.name);
  if (!value) return kDefaultDpi;
  int dpi = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, dpi);
  // The whole text must be used up: "72dpi" parses as 72 but stops before the end and is refused.
  // Empty text and numbers too large for an int set the error instead.
  if (error != std::errc() || stop != end || dpi < kLowestDpi || dpi > kHighestDpi) {
    throw UsageError("--dpi: '" + *value + "' is not a whole number from 10 to 1200");
  }
  return dpi;
}

DocumentFormat pictureFormatOf(const std::string& output, std::initializer_list<DocumentFormat> allowed) {
  const std::optional<DocumentFormat> format = documentFormatOf(output);
  for (DocumentFormat candidate : allowed) {
    // An empty format equals no candidate, so an unrecognised extension reaches the same error as
    // a known format that isn't allowed.
    if (format == candidate) return candidate;
  }
  std::string names;
  for (DocumentFormat candidate : allowed) names += (names.empty() ? "" : ", ") + std::string(extensionName(candidate));
  throw UsageError("-o: '" + output + "' must end in " + names);
}

void checkPngSize(double widthInches, double heightInches, double dotsPerInch) {
  // A started pixel counts as a whole one. At 1200 dpi, 27.3 inches make 32760 pixels and pass,
  // while 27.31 make 32772 and fail.
  const double width = std::ceil(widthInches * dotsPerInch);
  const double height = std::ceil(heightInches * dotsPerInch);
  if (width <= kLargestPngSide && height <= kLargestPngSide) return;
  throw RunFailure("the PNG would be " + std::to_string(static_cast<long long>(width)) + " x " +
                   std::to_string(static_cast<long long>(height)) +
                   " pixels, more than 32767 a side; use a smaller --dpi or a PDF");
}

void writePictureOutput(const std::string& bytes, const CommandContext& context) {
  try {
    // Creating, writing and finishing all stay inside the try, so a ProgramError from any of them
    // is reported under the output path.
    ToolRun run(false);
    OutputFile& file = run.fileSystem.createOutput(context.outputPath);
    file.write(bytes);
    finishOutputs(run, context);
  } catch (const ProgramError& error) {
    // The picture is the output: its failures name it, not the input.
    throw RunFailure(context.outputPath + ": " + describeProgramError(error));
  }
}

}  // namespace kartovan::tools
