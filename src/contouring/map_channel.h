// The map channel: the one output of the map and its legend, on the screen,
// the printer or a text file, and the finish of the Contouring Sequence.
#pragma once

namespace kartovan {

class OutputChannel;
class Session;

// Opens the channel on the destination of the contouring state: the screen
// for "SCRN:", the printer with its set-up for "LPT1:", otherwise a file of
// that name, created or replaced. The printer and file channels are held in
// the session's open files, so the end of the run closes them.
OutputChannel& openMapChannel(Session& session);

// Closes the map channel (a file gets its end mark), reports "Map
// finished.", resets the printer, and draws the closing rule.
void finishMap(Session& session);

}  // namespace kartovan
