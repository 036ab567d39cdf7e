/*
 * Draws a printer byte stream as PDF or PNG pages. The bytes go from the file into an
 * EpsonMxPrinter, which hands each finished sheet to a callback that draws it; the picture is
 * written once the whole stream has been drawn. A PNG takes two passes over the stream, the first
 * only to count the sheets.
 */
#include "tools/preview_command.h"

#include <iostream>
#include <string>

#include "cairo/printout_drawing.h"
#include "dialogue/run_control.h"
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

// Feeds the file to `printer` a buffer at a time; returns its sheet count.
int printFile(const std::string& path, EpsonMxPrinter& printer) {
  PosixFileSystem files;
  const std::unique_ptr<InputFile> file = files.openForReading(path);
  // peek() comes before each look at buffered(), and a negative result ends the loop. The whole
  // buffer is fed and then skipped, so no byte is fed twice.
  while (file->peek() >= 0) {
    const std::string_view bytes = file->buffered();
    printer.feed(bytes);
    file->advance(bytes.size());
  }
  file->close();
  return printer.finish();
}

void runPreview(const ParsedOptions& options, CommandContext& context) {
  const std::string& stream = options.operands[0];
  // The output format, resolution and paper are settled before the stream is opened, so a wrong
  // option costs no reading.
  const std::string output = outputPathFor(options, stream, context);
  const DocumentFormat format = pictureFormatOf(output, {DocumentFormat::kPdf, DocumentFormat::kPng});
  const double dpi = dotsPerInchOf(options);
  const std::string paperName = options.value("--paper").value_or("letter");
  const std::optional<Paper> paper = paperNamed(paperName);
  if (!paper) throw UsageError("--paper: '" + paperName + "' is none of letter, a4, fanfold");

  // The stream is read a buffer at a time and drawn a sheet at a time; a
  // PNG, whose height is every sheet's, is counted first.
  int pageCount = 1;
  if (format == DocumentFormat::kPng) {
    // The empty callback throws the sheets away; only the count from finish() matters. Three
    // letter sheets make a picture 33 inches high, and checkPngSize judges that before any
    // drawing.
    EpsonMxPrinter counter(*paper, [](PrintedPage&&) {});
    pageCount = printFile(stream, counter);
    checkPngSize(paper->widthInches, paper->heightInches * pageCount, dpi);
  }
  // Declared before the printer because the printer's callback draws into it. For a PDF pageCount
  // is still 1 here, as no counting pass was made.
  PrintoutDrawing drawing(*paper, format, dpi, pageCount);
  EpsonMxPrinter printer(*paper, [&](PrintedPage&& page) {
    // A sheet takes some milliseconds to draw: a signal ends the run between sheets.
    throwIfInterrupted();
    for (const UnknownSequence& unknown : page.unknown) {
      // Pages count from 0 inside the printer and from 1 in the message.
      std::cerr << "kartovan-tools preview: " << stream << ": byte " << unknown.offset << ": unknown to the printer: "
                << unknownSequenceLabel(unknown).substr(2) << " (page " << unknown.page + 1 << ", in the margin)\n";
    }
    drawing.draw(page);
  });
  printFile(stream, printer);
  // An interrupt or a read failure leaves before this point, so a partial drawing is not written.
  writePictureOutput(drawing.finish(), context);
}

}  // namespace

const Command& previewCommand() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const Command command{"preview", "STREAM -o OUT.pdf|OUT.png [--dpi N] [--paper letter|a4|fanfold]",
                               "Draw a printer byte stream as the EPSON MX printer would print it", kPreviewOptions,
                               1, runPreview, kPreviewDetails};
  return command;
}

}  // namespace kartovan::tools
