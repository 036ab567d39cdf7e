#include "gridding/grid_estimation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/error_recovery.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "dialogue/time_text.h"
#include "fields/program_error.h"
#include "gridding/point_index.h"
#include "gridding/processor_count.h"
#include "gridding/row_computer.h"
#include "gridding/row_pipeline.h"
#include "gridding/trend_surface.h"

namespace kartovan {

namespace {

// Below this many point-node evaluations (a few milliseconds on one thread)
// starting threads costs more than it saves.
constexpr double kWorkWorthThreads = 4e6;
// The rows waiting for the writer take at most about this much memory,
// unless every thread needs a row of its own beyond it.
constexpr std::size_t kLookaheadBytes = std::size_t{8} << 20;
// Bytes of one computed record: its text and where it ends.
constexpr std::size_t kBytesPerComputedRecord = 24;

// Below this many points the loop over all of them is as quick as the index.
constexpr std::size_t kPointsWorthIndex = 4096;

// The index for the inverse-distance search, or none: with search options
// whenever the radius allows one, else when many points lie outside a
// node's search square.
std::unique_ptr<PointIndex> pointIndexFor(const ProgramState& state, const EstimationMethod& method) {
  if (!method.pointIndex || estimatorFor(state.algorithmNumber) != EstimatorKind::kInverseDistance) return nullptr;
  if (!pointIndexServes(state.squaredSearchRadius)) return nullptr;
  const std::size_t points = acceptedPointCount(state);
  const double side = 2 * searchHalfSide(state.squaredSearchRadius);
  const double width = state.xRange, height = state.yRange;
  const double covered = std::min(side, width) * std::min(side, height);
  const bool pays = points >= kPointsWorthIndex && covered < 0.25 * width * height;
  if (!state.pointSearch.any() && !pays) return nullptr;
  const NodeEstimator estimator(state);
  const InverseDistanceInput& input = estimator.inverseDistance();
  // Cells of half the radius: a node's search square touches about 25,
  // holding twice the points of its circle.
  return std::make_unique<PointIndex>(input.x, input.y, input.z, side / 4);
}

std::string timeNow(Session& session) { return formatTimeOfDay(session.devices.clock.timeOfDay()); }

std::size_t automaticThreads(const ProgramState& state, const RowLayout& layout) {
  const double perNode = estimatorFor(state.algorithmNumber) == EstimatorKind::kTrendSurface
                             ? kTermCount
                             : std::max<double>(1, static_cast<double>(acceptedPointCount(state)));
  const double work = std::max<double>(0, state.grid.rows) * static_cast<double>(layout.nodesPerRow()) * perNode;
  if (work < kWorkWorthThreads) return 0;
  // On a single processor a worker would only take turns with the writer.
  const std::size_t processors = processorsAvailable();
  if (processors < 2) return 0;
  return std::min<std::size_t>(processors, static_cast<std::size_t>(state.grid.rows));
}

class GridWriter {
 public:
  GridWriter(Session& session, const EstimationMethod& method)
      : session_(session),
        method_(method),
        layout_(rowLayoutFor(session.state)),
        index_(pointIndexFor(session.state, method)),
        estimator_(session.state, index_.get()) {}

  void run() {
    Session& session = session_;
    session.screen.printText("Commencing to generate grid--time now is " + timeNow(session));
    session.screen.endLine();
    progressRow_ = session.console.row();
    // A new filespec typed after a failed creation brings the step back
    // here, to the progress line noted before.
    runStep(session, FailingStep::kCreateGridSaveFile, [&] {
      session.console.locate(progressRow_, 1);
      createFile();
    });
    writeRows();
    // Closed before the completion line: a failure of its last bytes or of
    // the close is reported before the screen says the grid is done.
    runStep(session, FailingStep::kCloseGridSaveFile, [&] { session.files.gridSaveOutput->close(); });
    session.files.gridSaveOutput.reset();
    session.console.locate(progressRow_, 1);
    session.screen.printText("Gridding operation complete--time now is " + timeNow(session));
    session.screen.endLine();
    session.screen.endLine();
    printRule(session, '=');
    session.terminal().refresh(session.console);
  }

 private:
  void createFile() {
    Session& session = session_;
    session.files.gridSaveOutput = std::make_unique<DeviceChannel>(
        session.devices.fileSystem.create(session.state.gridSaveFilespec), DeviceChannel::Kind::kTextFile);
    const GridSaveHeader header = gridSaveHeaderFor(session.state);
    runStep(session, FailingStep::kWriteGridSaveHeader,
            [&] { writeGridSaveHeader(*session.files.gridSaveOutput, session.state.mapTitle, header); });
  }

  void writeRows() {
    if (method_.oneNodeLoop) {
      writeRowsNodeByNode();
      return;
    }
    const LaneKernel kernel = method_.kernel.value_or(fastestLaneKernel());
    const std::size_t threads = method_.threads.value_or(automaticThreads(session_.state, layout_));
    if (threads == 0) {
      writeRowsComputedHere(kernel);
    } else {
      writeRowsComputedAhead(threads, kernel);
    }
  }

  // The reference: every node estimated by the one-node loop as its turn
  // comes.
  void writeRowsNodeByNode() {
    writeComputedRows([](Real) -> const ComputedRow* { return nullptr; }, [] {});
  }

  void writeRowsComputedHere(LaneKernel kernel) {
    RowComputer computer(session_.state, layout_, kernel, index_.get());
    ComputedRow row;
    writeComputedRows(
        [&](Real nodeY) {
          row.nodeY = nodeY;
          computer.compute(row);
          return &row;
        },
        [] {});
  }

  void writeRowsComputedAhead(std::size_t threads, LaneKernel kernel) {
    const ProgramState& state = session_.state;
    std::vector<RowComputer> computers;
    computers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) computers.emplace_back(state, layout_, kernel, index_.get());

    // Row Y positions stepped as the writer steps them, handed out in row
    // order; the rows end after the one whose step leaves the real range,
    // where the writer meets that error.
    Real nextNodeY = layout_.yMaximum;
    bool rowsEnd = false;
    const auto claim = [&](std::size_t, ComputedRow& row) {
      if (rowsEnd) return false;
      row.nodeY = nextNodeY;
      try {
        nextNodeY = layout_.nextY(nextNodeY);
      } catch (const ProgramError&) {
        rowsEnd = true;
      }
      return true;
    };
    const auto compute = [&](std::size_t worker, ComputedRow& row) { computers[worker].compute(row); };

    const auto rowBytes = static_cast<std::size_t>(layout_.nodesPerRow()) * kBytesPerComputedRecord + 64;
    // Several rows a worker: a worker the system holds back on a busy
    // machine then delays only the writer, while the others go on ahead.
    const std::size_t lookahead = std::clamp(kLookaheadBytes / rowBytes, threads + 1, 8 * threads);
    RowPipeline<ComputedRow> pipeline(threads, static_cast<std::size_t>(std::max<int>(0, state.grid.rows)), lookahead,
                                      claim, compute);
    if (pipeline.threads() == 0) {
      writeRowsComputedHere(kernel);
      return;
    }
    writeComputedRows([&](Real) { return pipeline.next(); }, [&] { pipeline.release(); });
  }

  // The rows as the one-node loop steps them: the layout's positions with
  // their range checks, a record per node, the progress line after each
  // row. `nextRow(nodeY)` gives the row's records computed beforehand (or
  // nullptr); a node it does not hold is estimated here, so its error is
  // raised here, after every record before it. `releaseRow()` gives the row
  // back once its records are written.
  template <class NextRow, class ReleaseRow>
  void writeComputedRows(NextRow nextRow, ReleaseRow releaseRow) {
    Session& session = session_;
    const RowLayout& layout = layout_;
    const auto stepped = static_cast<std::size_t>(layout.steppedNodes());
    Real nodeY = layout.yMaximum;
    for (int row = 1; row <= session.state.grid.rows; ++row) {
      throwIfInterrupted();
      const ComputedRow* computed = nextRow(nodeY);
      if (!writeWholeRow(computed)) {
        Real nodeX = layout.xMinimum;
        for (std::size_t node = 0; node < stepped; ++node) {
          writeNode(computed, node, nodeX, nodeY);
          nodeX = runStep(session, FailingStep::kEstimateNode, [&] { return layout.nextX(nodeX); });
        }
        if (layout.hasFinalNode()) writeNode(computed, stepped, layout.xMaximum, nodeY);
      }
      releaseRow();
      endRow();
      showProgress(static_cast<Integer>(row));
      nodeY = runStep(session, FailingStep::kEstimateNode, [&] { return layout.nextY(nodeY); });
    }
  }

  // A row computed to its end, whose steps all stayed in range, in one
  // append when it fits the file's buffer: no record of it would have met
  // a flush, so no write can fail on one, and every byte is the same. False
  // when the row must go record by record (each write then a step of its
  // own, so a failure is reported on the record that met it).
  bool writeWholeRow(const ComputedRow* computed) {
    if (computed == nullptr || !computed->stepsChecked ||
        computed->records() != static_cast<std::size_t>(layout_.nodesPerRow())) {
      return false;
    }
    DeviceChannel& file = *session_.files.gridSaveOutput;
    return runStep(session_, FailingStep::kWriteNodeRecord, [&] { return file.appendLinesIfRoom(computed->text()); });
  }

  void writeNode(const ComputedRow* computed, std::size_t node, Real nodeX, Real nodeY) {
    if (computed != nullptr && node < computed->records()) {
      const std::string_view record = computed->record(node);
      DeviceChannel& file = *session_.files.gridSaveOutput;
      runStep(session_, FailingStep::kWriteNodeRecord, [&] { file.writeLine(record); });
      return;
    }
    const NodeRecord estimate =
        runStep(session_, FailingStep::kEstimateNode, [&] { return estimator_.estimate(nodeX, nodeY); });
    DeviceChannel& file = *session_.files.gridSaveOutput;
    runStep(session_, FailingStep::kWriteNodeRecord, [&] { writeNodeRecord(file, estimate); });
  }

  // The row's records go to the file before the progress line counts the
  // row done, so a full disk is reported on the row that met it.
  void endRow() {
    DeviceChannel& file = *session_.files.gridSaveOutput;
    runStep(session_, FailingStep::kWriteNodeRecord, [&] { file.flush(); });
  }

  void showProgress(Integer row) {
    Session& session = session_;
    session.console.locate(progressRow_, 1);
    session.screen.printText("Row");
    session.screen.printNumber(row);
    session.screen.printText(" of");
    session.screen.printNumber(session.state.grid.rows);
    session.screen.printText("done--time now is ");
    session.screen.printText(timeNow(session));
    session.terminal().refresh(session.console);
  }

  Session& session_;
  const EstimationMethod& method_;
  const RowLayout layout_;
  const std::unique_ptr<PointIndex> index_;
  NodeEstimator estimator_;
  int progressRow_ = 0;
};

}  // namespace

GridSaveHeader gridSaveHeaderFor(const ProgramState& state) {
  GridSaveHeader header;
  header.xMinimum = state.xMinimum;
  header.xMaximum = state.xMaximum;
  header.yMinimum = state.yMinimum;
  header.yMaximum = state.yMaximum;
  header.zMinimum = state.zMinimum;
  header.zMaximum = state.zMaximum;
  header.mapScale = state.grid.mapScale;
  header.projectionOption = state.projectionOption;
  header.centralMeridian = state.centralMeridian;
  header.rows = state.grid.rows;
  header.columns = state.grid.columns;
  header.skipFactor = state.skipFactor;
  header.algorithmNumber = state.algorithmNumber;
  header.searchRadius = state.grid.searchRadius;
  header.polynomialOrder = state.polynomialOrder;
  header.horizontalSpacing = state.horizontalSpacing;
  header.verticalSpacing = state.verticalSpacing;
  return header;
}

RowLayout rowLayoutFor(const ProgramState& state) {
  return {.columns = state.grid.columns,
          .skipFactor = state.skipFactor,
          .xMinimum = state.xMinimum,
          .xMaximum = state.xMaximum,
          .columnStep = state.columnStep,
          .yMaximum = state.yMaximum,
          .yIncrement = state.grid.yIncrement};
}

void runGridEstimation(Session& session, const EstimationMethod& method) { GridWriter(session, method).run(); }

}  // namespace kartovan
