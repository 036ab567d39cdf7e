#include "contouring/contouring_sequence.h"

#include "dialogue/screen_conventions.h"
#include "dialogue/session.h"

namespace kartovan {

void runContouring(Session& session) { screenTitle(session, "Contouring Sequence"); }

}  // namespace kartovan
