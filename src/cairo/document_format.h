// The formats cairo writes for this program, as the output path names them.
#pragma once

#include <optional>
#include <string_view>

namespace kartovan {

enum class DocumentFormat { kPdf, kSvg, kPng };

// The format an output path names by its extension (.pdf, .svg, .png, in
// any case), or nothing.
std::optional<DocumentFormat> documentFormatOf(std::string_view path);

}  // namespace kartovan
