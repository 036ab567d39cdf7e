// The body of the kartovan-tools process, shared by its two programs: the
// standard descriptors made safe, the interrupt handlers, the command line
// run, standard output checked.
#pragma once

namespace kartovan::tools {

int runCompanionProcess(int argc, char** argv);

}  // namespace kartovan::tools
