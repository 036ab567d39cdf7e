/*
 * Condenses the residuals of each estimator into a summary, picks the row with the lowest root
 * mean square, and writes the result in one of three formats. Summaries are made first, then the
 * best row is chosen from them, and the finished report is passed to the formatter, which computes
 * no statistics itself. The three writers share the number and joining helpers and the same test
 * for rows without estimates. A condition number in the report switches the text and JSON writers
 * to the trend surface form.
 */
#include "tools/validation_report.h"

#include <cmath>
#include <cstdio>

#include "gridding/trend_surface_fit.h"

namespace kartovan::tools {

namespace {

// Seven significant digits, without trailing zeros: 1234567.8 becomes 1234568 and 12345678 becomes
// 1.234568e+07. The text of an infinity or NaN is not valid JSON, so the JSON writer goes through
// jsonNumber instead.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

// X^(k-j) Y^j of term i (0-based) in term order.
std::string termName(std::size_t term) {
  // Degrees 0 to k hold (k + 1)(k + 2) / 2 terms together, so the loop stops at the degree k that
  // contains the term.
  int k = 0;
  while (static_cast<std::size_t>((k + 1) * (k + 2) / 2) <= term) ++k;
  // The k(k + 1) / 2 terms of lower degree are taken off, which leaves the power of Y. Term 4 has
  // k = 2 and j = 4 - 3 = 1, giving "XY".
  const int j = static_cast<int>(term) - k * (k + 1) / 2;
  const auto power = [](const char* letter, int exponent) {
    if (exponent == 0) return std::string();
    return std::string(letter) + (exponent > 1 ? "^" + std::to_string(exponent) : "");
  };
  const std::string name = power("X", k - j) + power("Y", j);
  // Term 0 has both exponents 0 and so no letters; it is the constant.
  return name.empty() ? "1" : name;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

std::string padLeft(const std::string& text, std::size_t width) {
  // Text that is too wide is kept whole and pushes the row out of line. The test also keeps the
  // unsigned subtraction from wrapping.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string textReport(const ValidationReport& r) {
  std::string text = r.method + " of " + std::to_string(r.points) + " points";
  if (!r.conditionNumber) text += ", coincidence distance " + number(r.coincidenceDistance);
  text += "\n";
  if (r.conditionNumber) {
    text += "condition number of the column-scaled design matrix: " + number(*r.conditionNumber);
    if (*r.conditionNumber > kBadlyConditioned) text += " (badly conditioned: few of the digits may hold)";
    text += "\n";
    for (std::size_t i = 0; i < r.coefficients.size(); ++i) {
      text += "coefficient " + padLeft(std::to_string(i + 1), 2) + "  " + padLeft(termName(i), 5) + "  " +
              r.coefficients[i] + "\n";
    }
    text += "--coefficients " + joined(r.coefficients, ",") + "\n";
  }
  const std::vector<std::string> heads{"power", "radius", "n", "none", "bias", "MAE", "RMS", "max |res|", "at X", "at Y"};
  // One width for each head, in the same order. The line helper indexes this array by cell, so a
  // new column needs an entry here, in the heads and in the row below.
  const std::size_t widths[] = {5, 12, 7, 6, 12, 12, 12, 12, 12, 12};
  const auto line = [&](const std::vector<std::string>& cells, bool best) {
    std::string l;
    for (std::size_t c = 0; c < cells.size(); ++c) l += (c == 0 ? "" : " ") + padLeft(cells[c], widths[c]);
    return l + (best ? "  best" : "") + "\n";
  };
  text += line(heads, false);
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    const ValidationRow& row = r.rows[i];
    const ResidualSummary& s = row.summary;
    // Without estimates the statistics are only their initial zeros and largestAt names no real
    // point, so dashes are printed and x and y are not indexed.
    const bool some = s.estimated > 0;
    // An order makes this a trend row, and power and radius are then not read. The best mark is
    // left out when there is only one row, as there is nothing to compare.
    text += line({row.order ? "trend" : std::to_string(row.power), row.order ? "order " + std::to_string(*row.order) : number(row.radius),
                  std::to_string(s.estimated), std::to_string(s.withoutNeighbour), some ? number(s.bias) : "-",
                  some ? number(s.meanAbsolute) : "-", some ? number(s.rootMeanSquare) : "-",
                  some ? number(s.largest) : "-", some ? number(r.x[s.largestAt]) : "-",
                  some ? number(r.y[s.largestAt]) : "-"},
                 r.rows.size() > 1 && i == r.best && some);
  }
  return text;
}

std::string csvReport(const ValidationReport& r) {
  std::string text =
      "method,power,radius,order,points,estimated,no_neighbour,bias,mae,rms,max_abs_residual,max_x,max_y,best,"
      "condition_number,coefficients\n";
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    const ValidationRow& row = r.rows[i];
    const ResidualSummary& s = row.summary;
    const bool some = s.estimated > 0;
    const auto value = [&](double v) { return some ? number(v) : std::string(); };
    // Fields that do not apply stay empty so that every row keeps the 16 columns of the head. The
    // coefficients are joined by commas and need the quotes to remain one field. Unlike the text
    // table, a single row with estimates is marked best here.
    text += "\"" + r.method + "\"," + (row.order ? "" : std::to_string(row.power)) + "," +
            (row.order ? "" : number(row.radius)) + "," + (row.order ? std::to_string(*row.order) : "") + "," +
            std::to_string(s.points) + "," + std::to_string(s.estimated) + "," + std::to_string(s.withoutNeighbour) +
            "," + value(s.bias) + "," + value(s.meanAbsolute) + "," + value(s.rootMeanSquare) + "," +
            value(s.largest) + "," + (some ? number(r.x[s.largestAt]) : "") + "," +
            (some ? number(r.y[s.largestAt]) : "") + "," + (i == r.best && some ? "1" : "0") + "," +
            (r.conditionNumber ? number(*r.conditionNumber) : "") + "," + "\"" + joined(r.coefficients, ",") + "\"\n";
  }
  return text;
}

// JSON has no notation for infinity or NaN, so both become null.
std::string jsonNumber(double value) { return std::isfinite(value) ? number(value) : "null"; }

std::string jsonReport(const ValidationReport& r) {
  std::string text = "{\"method\": \"" + r.method + "\", \"points\": " + std::to_string(r.points);
  if (r.conditionNumber) {
    text += ", \"condition_number\": " + jsonNumber(*r.conditionNumber) +
            ", \"badly_conditioned\": " + (*r.conditionNumber > kBadlyConditioned ? "true" : "false");
    std::vector<std::string> quoted;
    // Coefficients are written as strings, so their typed digits reach the reader unchanged.
    for (const std::string& c : r.coefficients) quoted.push_back("\"" + c + "\"");
    text += ", \"coefficients\": [" + joined(quoted, ", ") + "]";
  } else {
    text += ", \"coincidence_distance\": " + jsonNumber(r.coincidenceDistance);
  }
  text += ", \"rows\": [";
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    const ValidationRow& row = r.rows[i];
    const ResidualSummary& s = row.summary;
    const bool some = s.estimated > 0;
    const auto value = [&](double v) { return some ? jsonNumber(v) : std::string("null"); };
    text += std::string(i == 0 ? "" : ", ") + "{";
    if (row.order) {
      text += "\"order\": " + std::to_string(*row.order);
    } else {
      text += "\"power\": " + std::to_string(row.power) + ", \"radius\": " + jsonNumber(row.radius);
    }
    text += ", \"estimated\": " + std::to_string(s.estimated) + ", \"no_neighbour\": " +
            std::to_string(s.withoutNeighbour) + ", \"bias\": " + value(s.bias) + ", \"mae\": " +
            value(s.meanAbsolute) + ", \"rms\": " + value(s.rootMeanSquare) + ", \"max_abs_residual\": " +
            value(s.largest) + ", \"max_x\": " + (some ? jsonNumber(r.x[s.largestAt]) : "null") +
            ", \"max_y\": " + (some ? jsonNumber(r.y[s.largestAt]) : "null") +
            ", \"best\": " + (i == r.best && some ? "true" : "false") + "}";
  }
  return text + "]}\n";
}

}  // namespace

// z must be at least as long as estimates, since both are read at the same index.
ResidualSummary summarizeResiduals(std::span<const std::optional<double>> estimates, std::span<const Real> z) {
  ResidualSummary s;
  s.points = estimates.size();
  double sum = 0, absolute = 0, squares = 0;
  for (std::size_t i = 0; i < estimates.size(); ++i) {
    if (!estimates[i]) {
      ++s.withoutNeighbour;
      continue;
    }
    const double residual = *estimates[i] - static_cast<double>(z[i]);
    ++s.estimated;
    sum += residual;
    absolute += std::fabs(residual);
    squares += residual * residual;
    // The first estimate is taken even if its residual is 0, so largestAt names an estimated
    // point. The strict comparison keeps the first of equals: residuals 0.5, -2 and 2 give 2 at
    // index 1.
    if (s.estimated == 1 || std::fabs(residual) > s.largest) {
      s.largest = std::fabs(residual);
      s.largestAt = i;
    }
  }
  // Divides by the points that have an estimate, not by all points; with none, the zeros stay.
  // Residuals 3 and -1 give bias 1, mean absolute 2 and root mean square sqrt(5).
  if (s.estimated > 0) {
    const auto n = static_cast<double>(s.estimated);
    s.bias = sum / n;
    s.meanAbsolute = absolute / n;
    s.rootMeanSquare = std::sqrt(squares / n);
  }
  return s;
}

std::size_t bestRowByRms(const std::vector<ValidationRow>& rows) {
  std::size_t best = 0;
  bool found = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ResidualSummary& s = rows[i].summary;
    // A row without estimates still has its initial RMS of 0 and would otherwise win.
    if (s.estimated == 0) continue;
    // RMS values 2, 1 and 1 choose index 1, because an equal later row does not replace an earlier
    // one.
    if (!found || s.rootMeanSquare < rows[best].summary.rootMeanSquare) best = i;
    found = true;
  }
  return best;
}

std::string formatReport(const ValidationReport& report, ReportFormat format) {
  switch (format) {
    case ReportFormat::kCsv:
      return csvReport(report);
    case ReportFormat::kJson:
      return jsonReport(report);
    // Text leaves the switch for the last return, which also gives a value outside the enumerators
    // a result.
    case ReportFormat::kText:
      break;
  }
  return textReport(report);
}

}  // namespace kartovan::tools
