/*
 * Writes the legend to the map channel line by line, taking its values from the session's
 * contouring state. Each line is a recovery step of its own under one step code, so a retry
 * repeats that line and leaves the finished ones alone. Plain lines end with an explicit line end,
 * while key lines end through the record field that carries their symbol. The algorithm and
 * projection numbers decide which optional lines appear.
 */
#include "contouring/map_legend.h"

#include <string>
#include <string_view>

#include "contouring/contour_levels.h"
#include "dialogue/error_recovery.h"
#include "dialogue/output_channel.h"
#include "dialogue/record_form.h"
#include "dialogue/session.h"
#include "fields/exponent_field.h"

namespace kartovan {

namespace {

class LegendWriter {
 public:
  LegendWriter(Session& session, OutputChannel& map) : session_(session), map_(map) {}

  // One print statement, delivered again from its first item on a retry.
  template <typename Items>
  void statement(Items&& items) {
    runStep(session_, FailingStep::kWriteLegend, [&] {
      items();
      map_.endLine();
    });
  }

  void text(std::string_view line) {
    statement([&] { map_.printText(line); });
  }

  template <typename Number>
  void labelled(std::string_view label, Number value, std::string_view after = "") {
    statement([&] {
      map_.printText(label);
      map_.printNumber(value);
      if (!after.empty()) map_.printText(after);
    });
  }

  // "=" in column 40 and the symbol as a record field, which ends the line.
  void symbolField(int position) {
    map_.tab(40);
    map_.printText("=");
    // Named because the span points at it while the record is written.
    const RecordField symbol = std::string(1, symbolAt(position));
    writeRecord(map_, std::span(&symbol, 1));
  }

  // Class i runs from level i up to, but not including, level i + 1, so class 0 ends where class 1
  // begins. It bypasses statement(), whose line end would follow the one symbolField() already
  // gives.
  void keyLine(Integer contourClass, const ContourLevels& levels) {
    runStep(session_, FailingStep::kWriteLegend, [&] {
      const Real lower = contourLevel(levels, contourClass);
      const Real upper = contourLevel(levels, static_cast<Integer>(contourClass + 1));
      map_.printUnfitted(formatExponentField(lower));
      map_.printText(" <= value < ");
      map_.printUnfitted(formatExponentField(upper));
      symbolField(contourClass + kLowestDefinedPosition);
    });
  }

  void undefinedLine() {
    runStep(session_, FailingStep::kWriteLegend, [&] {
      map_.printText("undefined");
      symbolField(kUndefinedPosition);
    });
  }

 private:
  Session& session_;
  OutputChannel& map_;
};

}  // namespace

void writeLegend(Session& session, OutputChannel& map) {
  const ContouringState& c = session.state.contouring;
  const ContourLevels& levels = c.levels;
  LegendWriter legend(session, map);

  legend.text("");
  legend.text(c.title);
  legend.text("");
  legend.labelled("Contour Interval            = ", c.levels.interval);
  legend.labelled("Map Scale                   = ", c.header.mapScale, "units / inch");
  // Algorithms 1 and 2 have a search radius to report; number 3 gives its polynomial order below
  // instead.
  if (c.header.algorithmNumber < 3) legend.labelled("Search Radius               = ", c.header.searchRadius);
  legend.labelled("Column Skip Factor          = ", c.header.skipFactor);
  if (c.header.algorithmNumber == 1) legend.text("Gridded by inverse-distance weighting");
  if (c.header.algorithmNumber == 2) legend.text("Gridded by inverse-distance-squared weighting");
  if (c.header.algorithmNumber == 3) legend.labelled("Polynomial Trend Surface of Order ", c.header.polynomialOrder);
  // Any option other than 1 or 2 adds no projection line.
  if (c.header.projectionOption == 1) {
    legend.labelled("Universal Transverse Mercator Projection -- CM =", c.header.centralMeridian);
  }
  if (c.header.projectionOption == 2) {
    legend.labelled("Polyconic Projection -- SP = 33.0 and 45.0, CM =", c.header.centralMeridian);
  }
  legend.text("");
  legend.statement([&] {
    // The tab belongs to the same step as the heading, so a retry indents it again.
    map.tab(14);
    map.printText("*** KEY ***");
  });
  // The last pass also asks for the level numbered kContourClassCount, as its upper bound.
  for (Integer i = 0; i < kContourClassCount; ++i) legend.keyLine(i, levels);
  legend.undefinedLine();
  legend.text("");
}

}  // namespace kartovan
