// Expected screen rows for scenario tests, built from texts and the columns
// (from 1) where they start.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kartovan {

// `text` padded with blanks so that the next character lands in `column`.
inline std::string padTo(std::string text, std::size_t column) {
  text.resize(column - 1, ' ');
  return text;
}

// A row made of texts that start at the given columns.
inline std::string rowOf(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string row;
  for (const auto& [column, text] : pieces) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return row;
}

// A request with the answer marker and the answer at `column`.
inline std::string answered(const std::string& request, int column, const std::string& markerAndAnswer) {
  return rowOf({{1, request}, {column, markerAndAnswer}});
}

}  // namespace kartovan
