// A printout drawn as the paper would look: each character in DejaVu Sans
// Mono, scaled to fill its cell's width exactly and to the height of the
// printer's characters; unknown byte sequences in red in the left margin,
// as hexadecimal bytes on the line where they arrived. A PDF has one page
// per sheet; a PNG shows the sheets one below the other, as the continuous
// paper comes out of the printer, with the perforations dashed.
#pragma once

#include <string>

#include "cairo/document_format.h"
#include "preview/printout.h"

namespace kartovan {

std::string drawPrintout(const Printout& printout, DocumentFormat format, double dotsPerInch);

// The text shown in the margin for an unknown sequence: "?" and its bytes in hexadecimal.
std::string unknownSequenceLabel(const UnknownSequence& sequence);

}  // namespace kartovan
