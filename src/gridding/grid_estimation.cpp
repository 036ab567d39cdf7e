#include "gridding/grid_estimation.h"

#include <algorithm>
#include <span>
#include <string>

#include "dialogue/error_recovery.h"
#include "dialogue/run_control.h"
#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"
#include "dialogue/time_text.h"
#include "gridding/checked_real.h"
#include "gridding/idw_estimator.h"
#include "gridding/trend_surface.h"

namespace kartovan {

namespace {

std::string timeNow(Session& session) { return formatTimeOfDay(session.devices.clock.timeOfDay()); }

// One estimator for the whole grid, set up from the program state.
class NodeEstimator {
 public:
  explicit NodeEstimator(const ProgramState& state) : kind_(estimatorFor(state.algorithmNumber)) {
    const auto points = static_cast<std::size_t>(std::clamp<int>(state.acceptedCount, 0, kMaxControlPoints));
    inverseDistance_.x = std::span<const Real>(state.x).subspan(1, points);
    inverseDistance_.y = std::span<const Real>(state.y).subspan(1, points);
    inverseDistance_.z = std::span<const Real>(state.z).subspan(1, points);
    inverseDistance_.squaredSearchRadius = state.squaredSearchRadius;
    inverseDistance_.coincidenceDistanceSquared = state.coincidenceDistanceSquared;
    inverseDistance_.weightByDistance = state.algorithmNumber == 1.0f;
    const auto coefficients = static_cast<std::size_t>(std::clamp<int>(state.coefficientCount, 0, kMaxCoefficients));
    trendSurface_.polynomialOrder = state.polynomialOrder;
    trendSurface_.coefficients = std::span<const Real>(state.coefficients).subspan(1, coefficients);
  }

  NodeRecord estimate(Real nodeX, Real nodeY) const {
    if (kind_ == EstimatorKind::kTrendSurface) return estimateTrendSurface(trendSurface_, nodeX, nodeY);
    return estimateInverseDistance(inverseDistance_, nodeX, nodeY);
  }

 private:
  EstimatorKind kind_;
  InverseDistanceInput inverseDistance_;
  TrendSurfaceInput trendSurface_;
};

class GridWriter {
 public:
  explicit GridWriter(Session& session) : session_(session), estimator_(session.state) {}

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
    session.console.locate(progressRow_, 1);
    session.screen.printText("Gridding operation complete--time now is " + timeNow(session));
    session.screen.endLine();
    session.screen.endLine();
    printRule(session, '=');
    session.terminal().refresh(session.console);
    runStep(session, FailingStep::kCloseGridSaveFile, [&] { session.files.gridSaveOutput->close(); });
    session.files.gridSaveOutput.reset();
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
    Session& session = session_;
    const ProgramState& state = session.state;
    const int columns = state.columns;
    const int skip = std::max<int>(1, state.skipFactor);
    Real nodeY = state.yMaximum;
    for (int row = 1; row <= state.rows; ++row) {
      throwIfInterrupted();
      Real nodeX = state.xMinimum;
      int column = 1;
      for (; column <= columns; column += skip) {
        writeNode(nodeX, nodeY);
        nodeX = runStep(session, FailingStep::kEstimateNode, [&] { return checkedSum(nodeX, state.columnStep); });
      }
      if (column - skip < columns) writeNode(state.xMaximum, nodeY);
      showProgress(static_cast<Integer>(row));
      nodeY = runStep(session, FailingStep::kEstimateNode, [&] { return checkedDifference(nodeY, state.yIncrement); });
    }
  }

  void writeNode(Real nodeX, Real nodeY) {
    const NodeRecord node =
        runStep(session_, FailingStep::kEstimateNode, [&] { return estimator_.estimate(nodeX, nodeY); });
    DeviceChannel& file = *session_.files.gridSaveOutput;
    runStep(session_, FailingStep::kWriteNodeRecord, [&] { writeNodeRecord(file, node); });
  }

  void showProgress(Integer row) {
    Session& session = session_;
    session.console.locate(progressRow_, 1);
    session.screen.printText("Row");
    session.screen.printNumber(row);
    session.screen.printText(" of");
    session.screen.printNumber(session.state.rows);
    session.screen.printText("done--time now is ");
    session.screen.printText(timeNow(session));
    session.terminal().refresh(session.console);
  }

  Session& session_;
  NodeEstimator estimator_;
  int progressRow_ = 0;
};

}  // namespace

EstimatorKind estimatorFor(Real algorithmNumber) {
  return roundToInteger(static_cast<double>(algorithmNumber)) == 3 ? EstimatorKind::kTrendSurface
                                                                   : EstimatorKind::kInverseDistance;
}

GridSaveHeader gridSaveHeaderFor(const ProgramState& state) {
  GridSaveHeader header;
  header.xMinimum = state.xMinimum;
  header.xMaximum = state.xMaximum;
  header.yMinimum = state.yMinimum;
  header.yMaximum = state.yMaximum;
  header.zMinimum = state.zMinimum;
  header.zMaximum = state.zMaximum;
  header.mapScale = state.mapScale;
  header.projectionOption = state.projectionOption;
  header.centralMeridian = state.centralMeridian;
  header.rows = state.rows;
  header.columns = state.columns;
  header.skipFactor = state.skipFactor;
  header.algorithmNumber = state.algorithmNumber;
  header.searchRadius = state.searchRadius;
  header.polynomialOrder = state.polynomialOrder;
  header.horizontalSpacing = state.horizontalSpacing;
  header.verticalSpacing = state.verticalSpacing;
  return header;
}

void runGridEstimation(Session& session) { GridWriter(session).run(); }

}  // namespace kartovan
