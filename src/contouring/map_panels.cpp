#include "contouring/map_panels.h"

#include <optional>

#include "contouring/contour_levels.h"
#include "contouring/map_legend.h"
#include "contouring/segment_fill.h"
#include "dialogue/devices.h"
#include "dialogue/error_recovery.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "fields/checked_real.h"
#include "fields/field_reader.h"
#include "fields/free_format.h"
#include "grid_save/grid_save.h"
#include "grid_save/node_cursor.h"
#include "grid_save/row_layout.h"

namespace kartovan {

namespace {

// The frame and the row labels take 15 characters of a panel line.
constexpr Integer kPanelBorder = 15;
constexpr int kEmptyLinesAfterLaterPanels = 32;

Integer checkedInteger(long value) { return roundToInteger(static_cast<double>(value)); }

// floor(a / b) of two integers, the division in single precision.
long floorQuotient(long a, Integer b) {
  return static_cast<long>(floorReal(checkedQuotient(static_cast<Real>(a), static_cast<Real>(b))));
}

}  // namespace

PanelGeometry panelGeometry(Integer columns, Integer skipFactor, Integer charactersPerPanel) {
  PanelGeometry g;
  g.usableWidth = checkedInteger(long{charactersPerPanel} - kPanelBorder);
  if (skipFactor < 1 || g.usableWidth < 1) throw ProgramError(error_code::kIllegalFunctionCall);
  const Integer w = g.usableWidth;
  long count = roundToInteger(checkedQuotient(static_cast<Real>(columns), static_cast<Real>(w)));
  if (long{w} * count < columns) ++count;
  g.panelCount = checkedInteger(count);
  g.fullSpan = checkedInteger(floorQuotient(w, skipFactor) * skipFactor + 1);
  g.lastWidth = checkedInteger(long{columns} - (long{g.fullSpan} - 1) * (long{g.panelCount} - 1));
  return g;
}

Integer firstRowLeadIn(const PanelGeometry& geometry, Integer skipFactor, Integer panel) {
  // The next panel's window starts on column (P - 1) * panel + 1, a stepped
  // column since s divides P - 1.
  return checkedInteger(nodesOnColumns((long{geometry.fullSpan} - 1) * panel + 1, skipFactor));
}

Integer laterRowLeadIn(Integer columns, Integer span, Integer skipFactor) {
  // From the last node a panel reads in one row to the first it reads in
  // the next: the records of a row of N - span + 1 columns, as the windows
  // of all rows start on the same column.
  return checkedInteger(nodesOnColumns(long{columns} - span + 1, skipFactor));
}

namespace {
// A frame line: its first character, `cells` x characters and its last.
std::string frameLine(char first, Integer cells, char last) {
  std::string line(static_cast<std::size_t>(cells) + 2, 'x');
  line.front() = first;
  line.back() = last;
  return line;
}
}  // namespace

std::string topFrame(Integer cells) { return frameLine('^', cells, '+'); }

std::string bottomFrame(Integer cells) { return frameLine('-', cells, '>'); }

std::string edgeMarkerLine(bool firstPanel, bool lastPanel, Integer lastWidth) {
  std::string text = firstPanel ? " !" : "";
  if (lastPanel) {
    if (text.size() < static_cast<std::size_t>(lastWidth)) text.resize(static_cast<std::size_t>(lastWidth), ' ');
    text += '!';
  }
  return text;
}

std::string edgeLabelLine(bool firstPanel, bool lastPanel, Integer lastWidth, Real xMinimum, Real xMaximum) {
  std::string text = firstPanel ? formatFree(xMinimum) : "";
  if (lastPanel) {
    const auto width = static_cast<std::size_t>(lastWidth);
    if (text.size() < width) {
      text.resize(width, ' ');
    } else if (text.size() > width) {
      text += ' ';
    }
    text += formatFree(xMaximum);
  }
  return text;
}

namespace {

// One panel's pass through the node records of the grid-save file: the
// cursor's reading as steps of the error recovery, the records as nodes of
// the map.
class PanelPass {
  // A step of reading; a failure marks the pass, whose records are then
  // no longer counted on.
  template <typename Body>
  auto reading(FailingStep step, Body&& body) {
    return runStep(session_, step, [&] {
      try {
        return body();
      } catch (...) {
        cursor_.markFailed();
        throw;
      }
    });
  }

 public:
  PanelPass(Session& session, FieldReader& reader, const SymbolPositions& positions)
      : session_(session), cursor_(reader), positions_(positions) {}

  // Reads up to the next `count` records ahead (NodeCursor::readAhead).
  void readAhead(std::size_t count) {
    const std::size_t wanted = cursor_.failed() ? 0 : count;
    reading(FailingStep::kReadNodeRecord, [&] { cursor_.readAhead(wanted); });
  }

  // The next node when it was read ahead and its position is found by
  // comparing alone: nothing can fail on the way, so no step is needed.
  // False, with nothing taken, otherwise (next() then takes it).
  bool takeReadAhead(MapNode& node) {
    if (!cursor_.hasAhead()) return false;
    const NodeRecord record = cursor_.ahead();
    int position = 0;
    if (!positions_.comparedValuePosition(record.value, record.count, position)) return false;
    cursor_.takeAhead();
    node = MapNode{record.value, position};
    return true;
  }

  // The next node; one at kNoNode when the file has ended before it. (A
  // node comes back whole in a register, where the caller takes it.)
  MapNode next() {
    return reading(FailingStep::kReadNodeRecord, [&] {
      const std::optional<NodeRecord> record = cursor_.next();
      return record ? toMapNode(*record) : MapNode{0, kNoNode};
    });
  }

  static constexpr int kNoNode = 0;  // no symbol position

  // Reads `count` nodes whose values are not needed, each after the end
  // test as in next(); false when the file ends before one.
  bool skip(int count) {
    int left = count;  // outside the step, so that a retried step goes on from the record that failed
    return reading(FailingStep::kReadNodeRecord, [&] { return cursor_.pass(left); });
  }

  // The final node of a row, read without the end test: a file that ends
  // here fails with error 62.
  MapNode finalNode() {
    return reading(FailingStep::kReadFinalNode, [&] { return toMapNode(cursor_.finalRecord()); });
  }

  NodeCursor& cursor() { return cursor_; }

 private:
  MapNode toMapNode(NodeRecord record) const {
    return MapNode{record.value, positions_.ofValue(record.value, record.count)};
  }

  Session& session_;
  NodeCursor cursor_;
  const SymbolPositions& positions_;
};

class MapDrawing {
 public:
  MapDrawing(Session& session, OutputChannel& map)
      : session_(session),
        map_(map),
        c_(session.state.contouring),
        positions_(c_.levels),
        onScreen_(c_.destination.kind == MapDestination::Kind::kScreen) {}

  MapOutcome draw() {
    geometry_ = runStep(session_, FailingStep::kPanelGeometry,
                        [&] { return panelGeometry(c_.header.columns, c_.header.skipFactor, c_.charactersPerPanel); });
    Integer leadIn = 1;
    // The counters are wider than 16 bits: a 16-bit one would wrap after
    // panel (or row) 32767 and never pass the count.
    for (int panel = 1; panel <= geometry_.panelCount; ++panel) {
      if (!drawPanel(static_cast<Integer>(panel), leadIn)) {
        errorTone(session_, kShortTone);
        session_.screen.printText(kGridSaveInternalErrorMessage);
        session_.screen.endLine();
        return MapOutcome::kGridSaveFileEnded;
      }
      endPanel();
      leadIn = runStep(session_, FailingStep::kPanelGeometry,
                       [&] { return firstRowLeadIn(geometry_, c_.header.skipFactor, static_cast<Integer>(panel)); });
      runStep(session_, FailingStep::kCloseGridSaveAfterPanel, [&] { session_.files.gridSaveInput->close(); });
      session_.files.gridSaveInput.reset();
    }
    return MapOutcome::kDrawn;
  }

 private:
  // One print statement on the map channel, delivered again from its first
  // item when the recovery retries it.
  template <typename Items>
  void statement(Items&& items) {
    runStep(session_, FailingStep::kWriteMapLine, [&] {
      items();
      map_.endLine();
    });
  }

  void line(const std::string& text) {
    statement([&] { map_.printText(text); });
  }

  // A map file gets each panel as soon as it is drawn, so a full disk is
  // reported on the panel that met it, before the next one is announced.
  void endPanel() {
    if (DeviceChannel* file = session_.files.mapDevice.get()) {
      runStep(session_, FailingStep::kWriteMapLine, [&] { file->flush(); });
    }
  }

  // False when the grid-save file ended before the panel was complete.
  bool drawPanel(Integer panel, Integer leadIn) {
    runStep(session_, FailingStep::kOpenGridSaveForPanel, [&] {
      session_.files.gridSaveInput = session_.devices.fileSystem.openForReading(session_.state.gridSaveFilespec);
    });
    rowPlaces_.startPass(session_.files.gridSaveInput->version());
    FieldReader reader(*session_.files.gridSaveInput);
    runStep(session_, FailingStep::kReadPanelHeader, [&] {
      try {
        readGridSaveHeader(reader);
      } catch (...) {
        rowPlaces_.stop();
        throw;
      }
    });
    if (panel == 1 && geometry_.panelCount > 1 && c_.header.rows > 0) {
      rowPlaces_.keep(static_cast<std::size_t>(c_.header.rows));
    }
    PanelPass pass(session_, reader, positions_);

    session_.screen.endLine();
    statement([&] {
      map_.printText(" PANEL");
      map_.printNumber(panel);
      map_.printText("OF");
      map_.printNumber(geometry_.panelCount);
      map_.printText("          ");
      map_.printText(c_.title);
    });
    statement([] {});
    if (!onScreen_) {
      session_.screen.printText("Plotting panel");
      session_.screen.printNumber(panel);
      session_.screen.printText("of");
      session_.screen.printNumber(geometry_.panelCount);
      session_.screen.endLine();
    }

    const bool first = panel == 1;
    const bool last = geometry_.isLast(panel);
    line(topFrame(geometry_.cells(panel)));
    for (int row = 1; row <= c_.header.rows; ++row) {
      throwIfInterrupted();
      if (!drawRow(pass, panel, static_cast<Integer>(row), leadIn)) return false;
    }
    rowPlaces_.endPass(session_.files.gridSaveInput->version(), pass.cursor().failed());
    line(bottomFrame(geometry_.cells(panel)));
    line(edgeMarkerLine(first, last, geometry_.lastWidth));
    line(edgeLabelLine(first, last, geometry_.lastWidth, c_.header.xMinimum, c_.header.xMaximum));
    if (first) writeLegend(session_, map_);
    if (!first && !onScreen_) {
      for (int i = 0; i < kEmptyLinesAfterLaterPanels; ++i) statement([] {});
    }
    return true;
  }

  // Reads the row's nodes of the panel's window and writes its line.
  // `leadIn` becomes the count for the panel's later rows after row 1.
  bool drawRow(PanelPass& pass, Integer panel, Integer row, Integer& leadIn) {
    const Integer s = c_.header.skipFactor;
    const Integer span = geometry_.span(panel);
    // The line is built in text_, whose room is kept from row to row.
    std::string& text = text_;
    text.assign(1, 'y');

    // The next panel's first record of the row is this panel's last one.
    RecordPlace* const rowStart = rowPlaces_.row(static_cast<std::size_t>(row) - 1);
    NodeCursor& cursor = pass.cursor();
    RecordPlace lastRecord;
    MapNode left;
    if (leadIn > 0) {
      if (!(rowStart && cursor.moveOver(leadIn - 1, *rowStart)) && !pass.skip(leadIn - 1)) return false;
      if (rowStart && s + 1 > span) lastRecord = cursor.here();
      left = pass.next();
      if (left.position == PanelPass::kNoNode) return false;
    }
    const auto columnsVisited = static_cast<std::size_t>(span > s ? (span - s - 1) / s + 1 : 0);
    pass.readAhead(columnsVisited);
    int lastVisited = 1;
    for (int column = s + 1; column <= span; column += s) {
      if (rowStart && column + s > span) lastRecord = cursor.here();
      MapNode right;
      if (!pass.takeReadAhead(right)) {
        right = pass.next();
        if (right.position == PanelPass::kNoNode) return false;
      }
      // Cells between nodes of one class take its symbol, which nothing can
      // fail on; any other segment is a step of its own.
      if (right.position == left.position) {
        text.append(static_cast<std::size_t>(s), symbolAt(left.position));
      } else {
        fill(text, left, right, s);
      }
      left = right;
      lastVisited = column;
    }
    if (rowStart) *rowStart = cursor.lastWasPlain() && !cursor.failed() ? lastRecord : RecordPlace{};
    if (geometry_.isLast(panel)) {
      if (lastVisited == span) {
        text += symbolAt(left.position);
      } else {
        fill(text, left, pass.finalNode(), span - lastVisited + 1);
      }
    }

    if (row == 1) {
      text += "y=" + formatFree(c_.header.yMaximum);
      leadIn = runStep(session_, FailingStep::kPanelGeometry, [&] { return laterRowLeadIn(c_.header.columns, span, s); });
    } else if (row == c_.header.rows) {
      text += "y=" + formatFree(c_.header.yMinimum);
    } else {
      text += "y";
    }
    line(text);
    return true;
  }

  void fill(std::string& text, MapNode left, MapNode right, int cells) {
    runStep(session_, FailingStep::kWriteMapLine, [&] { fillSegment(text, left, right, cells, positions_); });
  }

  Session& session_;
  OutputChannel& map_;
  const ContouringState& c_;
  const SymbolPositions positions_;
  const bool onScreen_;
  PanelGeometry geometry_;
  // Per grid row, where the panel being drawn begins reading it, as the
  // panel before found it.
  RowPlaces rowPlaces_;
  std::string text_;
};

}  // namespace

MapOutcome drawMap(Session& session, OutputChannel& map) { return MapDrawing(session, map).draw(); }

}  // namespace kartovan
