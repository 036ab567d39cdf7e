#include "gridding/gridding_sequence.h"

#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

void runGridding(Session& session) { screenTitle(session, "Gridding Sequence"); }

}  // namespace kartovan
