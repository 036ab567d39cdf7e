// The legend after the first panel: the title, how the map was made, and
// the key of the contour classes with their symbols.
#pragma once

namespace kartovan {

class OutputChannel;
class Session;

void writeLegend(Session& session, OutputChannel& map);

}  // namespace kartovan
