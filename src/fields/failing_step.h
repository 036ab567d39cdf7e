// Every operation that can fail has a step number of its own; the
// non-recoverable report prints it. The numbers are stable: never renumber,
// only add. Three steps are recognised by identity by the error recovery:
// opening the control point file, opening the grid-save file for reading and
// creating the grid-save file.
#pragma once

namespace kartovan {

enum class FailingStep : int {
  kUnknown = 0,

  // Main sequence and screens
  kMainSequence = 1010,
  kScreenOutput = 1020,

  // Data input
  kOpenControlPointFile = 2020,
  kReadControlPoint = 2073,
  kCloseControlPointFile = 2080,

  // Map coordinate conversion
  kProjectionOption = 3017,
  kProjectPoints = 3023,

  // Gridding
  kMapGeometry = 4106,
  kAlgorithmDialogue = 4202,
  kCreateGridSaveFile = 4403,
  kWriteGridSaveHeader = 4404,
  kEstimateNode = 4452,
  kWriteNodeRecord = 4453,
  kCloseGridSaveFile = 4407,

  // Contouring
  kOpenGridSaveFileForReading = 5102,
  kReadGridSaveHeader = 5104,
  kScanGridSave = 5105,
  kCloseGridSaveAfterScan = 5106,
  kContourLevels = 5108,
  kOpenMapChannel = 5207,
  kPrinterSetUp = 5208,
  kCloseMapChannel = 5210,
  kPrinterReset = 5212,
  kPanelGeometry = 5301,
  kOpenGridSaveForPanel = 5321,
  kReadPanelHeader = 5322,
  kWriteMapLine = 5323,
  kReadNodeRecord = 5332,
  kReadFinalNode = 5334,
  kCloseGridSaveAfterPanel = 5335,
  kWriteLegend = 5401,
};

inline constexpr int stepNumber(FailingStep step) { return static_cast<int>(step); }

}  // namespace kartovan
