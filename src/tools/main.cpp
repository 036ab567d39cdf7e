// The entry point of the complete kartovan-tools, the companion of the
// interactive program for scripts: subcommands with named options,
// messages on standard error, an exit status a script can test. It is
// installed as kartovan-tools-full and started by the small kartovan-tools
// (front/main.cpp) for the command lines that need GDAL or cairo.
#include "tools/process_main.h"

int main(int argc, char** argv) { return kartovan::tools::runCompanionProcess(argc, argv); }
