/*
 * Draws a printer byte stream as a PDF or PNG. The command table entry leads to runPreview, which
 * settles the options, lays the stream out on the chosen paper, reports the sequences the printer
 * does not know, and hands the drawn bytes to writePictureOutput. Option errors are thrown before
 * the stream is read, and the output is created only after drawing has succeeded.
 */
#include "tools/preview_command.h"

#include <iostream>
#include <string>

#include "cairo/printout_drawing.h"
#include "platform/posix_file_system.h"
#include "preview/epson_mx_printer.h"
#include "tools/output_options.h"
#include "tools/picture_output.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

const OptionSpec kPreviewOptions[] = {
    kOutputOption,
    kDpiOption,
    {"--paper", "", 1, "NAME", "letter, a4 or fanfold (continuous 9.5 x 11 in)", "letter"},
};

constexpr std::string_view kPreviewDetails =
    "Each character stands where the printer would strike it: at 10 characters\n"
    "per inch a cell is 0.1 inch wide, a line feed advances by the line spacing\n"
    "set, pages break at the form length. A PDF has a page per sheet, a PNG shows\n"
    "the sheets one below the other. Byte sequences the printer does not know are\n"
    "shown in red in the left margin and listed on standard error.\n";

// Reads byte by byte until peek gives a negative value; the bytes are kept unchanged, zeros and
// control codes included.
std::string readWholeFile(const std::string& path) {
  PosixFileSystem files;
  const std::unique_ptr<InputFile> file = files.openForReading(path);
  std::string bytes;
  for (int byte; (byte = file->peek()) >= 0; file->advance()) bytes += static_cast<char>(byte);
  file->close();
  return bytes;
}

void runPreview(const ParsedOptions& options, CommandContext& context) {
  const std::string& stream = options.operands[0];
  const std::string output = outputPathFor(options, stream, context);
  const DocumentFormat format = pictureFormatOf(output, {DocumentFormat::kPdf, DocumentFormat::kPng});
  const double dpi = dotsPerInchOf(options);
  const std::string paperName = options.value("--paper").value_or("letter");
  const std::optional<Paper> paper = paperNamed(paperName);
  if (!paper) throw UsageError("--paper: '" + paperName + "' is none of letter, a4, fanfold");

  const Printout printout = printOnPaper(readWholeFile(stream), *paper);
  // A PNG stacks all sheets in one image, so the height grows with the page count: at 100 dpi, 29
  // sheets of 11 inches make 31900 pixels and pass, 30 make 33000 and fail. A PDF has separate
  // pages and needs no such check.
  if (format == DocumentFormat::kPng) {
    checkPngSize(paper->widthInches, paper->heightInches * printout.pageCount, dpi);
  }
  // These are warnings: the picture is still written. Pages count from 0 inside the program and
  // from 1 in the message. The label loses its first two characters, and substr would throw on a
  // shorter one.
  for (const UnknownSequence& unknown : printout.unknown) {
    std::cerr << "kartovan-tools preview: " << stream << ": byte " << unknown.offset << ": unknown to the printer: "
              << unknownSequenceLabel(unknown).substr(2) << " (page " << unknown.page + 1 << ", in the margin)\n";
  }
  writePictureOutput(drawPrintout(printout, format, dpi), context);
}

}  // namespace

const Command& previewCommand() {
  // Built on the first call; later calls return the same object, so the reference stays valid.
  static const Command command{"preview", "STREAM -o OUT.pdf|OUT.png [--dpi N] [--paper letter|a4|fanfold]",
                               "Draw a printer byte stream as the EPSON MX printer would print it", kPreviewOptions,
                               1, runPreview, kPreviewDetails};
  return command;
}

}  // namespace kartovan::tools
