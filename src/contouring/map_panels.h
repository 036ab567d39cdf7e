// The character map in vertical panels. Each panel streams the grid-save
// file from its start, passes over the records outside its window and draws
// one line per grid row; the grid is never held in memory.
#pragma once

#include <string>
#include <string_view>

#include "fields/real.h"

namespace kartovan {

class OutputChannel;
class Session;

// How the map's columns are cut into panels.
struct PanelGeometry {
  Integer usableWidth = 0;  // W: characters per panel less 15 for frame and labels
  Integer panelCount = 0;   // N
  Integer fullSpan = 0;     // P: every panel but the last draws P - 1 columns
  Integer lastWidth = 0;    // L: the columns of the last panel

  bool isLast(Integer panel) const { return panel == panelCount; }
  // The window columns a panel reads: P, or L for the last panel.
  Integer span(Integer panel) const { return isLast(panel) ? lastWidth : fullSpan; }
  // The cells a panel draws per row: P - 1, or L for the last panel.
  Integer cells(Integer panel) const { return isLast(panel) ? lastWidth : static_cast<Integer>(fullSpan - 1); }
};

// Error 5 for a skip factor below 1 or a panel without room for a column.
PanelGeometry panelGeometry(Integer columns, Integer skipFactor, Integer charactersPerPanel);

// Records to read to reach the first node of row 1 of the panel after `panel`.
Integer firstRowLeadIn(const PanelGeometry& geometry, Integer skipFactor, Integer panel);
// Records to read after row 1 of a panel of `span` window columns to reach
// the panel's first node in the next row.
Integer laterRowLeadIn(Integer columns, Integer span, Integer skipFactor);

// The frame lines above and below the rows.
std::string topFrame(Integer cells);
std::string bottomFrame(Integer cells);
// The line under the bottom frame: "!" at both edges of the map.
std::string edgeMarkerLine(bool firstPanel, bool lastPanel, Integer lastWidth);
// The X-minimum under the left edge and the X-maximum behind the right edge,
// at least one blank after an X-minimum text that reaches past the edge.
std::string edgeLabelLine(bool firstPanel, bool lastPanel, Integer lastWidth, Real xMinimum, Real xMaximum);

inline constexpr std::string_view kGridSaveInternalErrorMessage = "ERROR--input grid-save file internal error";

enum class MapOutcome { kDrawn, kGridSaveFileEnded };

// Draws every panel on `map`, the legend after the first. Ends early, after
// "ERROR--input grid-save file internal error", when the file is short.
MapOutcome drawMap(Session& session, OutputChannel& map);

}  // namespace kartovan
