// What a validation reports: per estimator, the residuals (estimate - Z)
// summed up, the best by root mean square marked, as a text table, CSV or
// JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fields/real.h"

namespace kartovan::tools {

// The residuals of one estimator over the points; a point without an
// estimate (no point within the radius) counts apart.
struct ResidualSummary {
  std::size_t points = 0;
  std::size_t estimated = 0;
  std::size_t withoutNeighbour = 0;
  double bias = 0;          // mean residual
  double meanAbsolute = 0;
  double rootMeanSquare = 0;
  double largest = 0;       // largest |residual|
  std::size_t largestAt = 0;  // the point (0-based, acceptance order)
};

// `estimates[i]` is none where point i has no estimate.
ResidualSummary summarizeResiduals(std::span<const std::optional<double>> estimates, std::span<const Real> z);

struct ValidationRow {
  // The estimator: a power (1 or 2) and a radius, or a trend surface's order.
  int power = 0;
  double radius = 0;
  std::optional<int> order;
  ResidualSummary summary;
};

struct ValidationReport {
  std::string method;  // "leave-one-out", "5-fold (blocks of 100)", "trend surface fit"
  std::size_t points = 0;
  double coincidenceDistance = 0;
  std::vector<ValidationRow> rows;
  std::size_t best = 0;  // the row of the smallest RMS, the first of equals
  std::span<const Real> x, y;  // where the largest residuals lie
  // A fitted trend surface: its coefficients as typed, its condition number.
  std::vector<std::string> coefficients;
  std::optional<double> conditionNumber;
};

// The row with the smallest RMS among those with an estimate; 0 when none has one.
std::size_t bestRowByRms(const std::vector<ValidationRow>& rows);

enum class ReportFormat { kText, kCsv, kJson };

std::string formatReport(const ValidationReport& report, ReportFormat format);

}  // namespace kartovan::tools
