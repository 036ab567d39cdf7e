// kartovan-tools as it is started: the command lines that need neither
// GDAL nor cairo (light_start.h) run here, in a program that links neither
// and so starts at once; every other one is handed, unchanged, to the
// complete companion: the one beside this program (in a build folder),
// else the installed one, found from this program's folder by
// KARTOVAN_FULL_COMPANION_FROM_BIN (../libexec/kartovan for an install
// into PREFIX/bin), so that an installed tree can be moved.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/exit_status.h"
#include "tools/light_start.h"
#include "tools/process_main.h"

#ifndef KARTOVAN_FULL_COMPANION_FROM_BIN
#error "KARTOVAN_FULL_COMPANION_FROM_BIN names the installed complete companion's folder from the programs' folder"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (kartovan::tools::runsWithoutGis(arguments)) return kartovan::tools::runCompanionProcess(argc, argv);

  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
  const std::filesystem::path candidates[] = {
      folder / kartovan::tools::kFullCompanionName,
      folder / KARTOVAN_FULL_COMPANION_FROM_BIN / kartovan::tools::kFullCompanionName,
  };
  for (const std::filesystem::path& candidate : candidates) {
    ::execv(candidate.c_str(), argv);
    if (errno != ENOENT) {
      std::cerr << "kartovan-tools: cannot start " << candidate.string() << ": " << std::strerror(errno) << "\n";
      return kartovan::tools::kRunFailed;
    }
  }
  std::cerr << "kartovan-tools: " << kartovan::tools::kFullCompanionName << " is in neither " << candidates[0].parent_path().string()
            << " nor " << candidates[1].parent_path().lexically_normal().string() << "\n";
  return kartovan::tools::kRunFailed;
}
