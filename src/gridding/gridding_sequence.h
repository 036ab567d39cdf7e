// The Gridding Sequence: map geometry, the algorithm and search radius
// dialogue, and the grid estimation that writes the grid-save file.
#pragma once

namespace kartovan {

class Session;

void runGridding(Session& session);

}  // namespace kartovan
