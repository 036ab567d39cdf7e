// The words of a PDF file with their boxes in points, as `pdftotext -bbox`
// (poppler-utils) reports them, for tests of where text stands on a page.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace kartovan {

struct PdfWord {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};

struct PdfWords {
  std::string html;  // pdftotext's whole report: the page sizes and every word; empty when it failed
  std::vector<PdfWord> words;

  // The first word that reads `text`, or nullptr.
  const PdfWord* find(const std::string& text) const {
    for (const PdfWord& word : words) {
      if (word.text == text) return &word;
    }
    return nullptr;
  }
};

// Runs pdftotext -bbox on the PDF file at `path`, writing its report beside it.
inline PdfWords pdfWordsOf(const std::string& path) {
  PdfWords result;
  const std::string report = path + ".html";
  const std::string command = "pdftotext -bbox '" + path + "' '" + report + "' 2>&1";
  if (std::system(command.c_str()) != 0) return result;
  result.html = ScratchDirectory::contentOf(report);
  const std::string& html = result.html;
  for (std::size_t at = 0; (at = html.find("<word ", at)) != std::string::npos;) {
    PdfWord word;
    std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &word.xMin, &word.yMin,
                &word.xMax, &word.yMax);
    const std::size_t open = html.find('>', at) + 1;
    word.text = html.substr(open, html.find('<', open) - open);
    result.words.push_back(word);
    at = open;
  }
  return result;
}

}  // namespace kartovan
