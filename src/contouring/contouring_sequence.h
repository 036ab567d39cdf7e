// The Contouring Sequence: contour levels from the grid-save file, the map
// destination, the character map in panels with its legend, and the finish.
#pragma once

namespace kartovan {

class Session;

void runContouring(Session& session);

}  // namespace kartovan
