// Stand-ins for a print spooler's clients, written into a test's scratch
// directory:
// - `lpstat -d` prints `report` and exits with `statusExit`;
// - `lp` appends its arguments as a line to "arguments", keeps its standard
//   input as "job1", "job2", ... and exits with 0, or with 1 once for each
//   refusal asked for with refuseNextJobs().
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/print_spooler.h"
#include "support/scratch_directory.h"

namespace kartovan {

class StandInSpooler {
 public:
  explicit StandInSpooler(const ScratchDirectory& dir, const std::string& report = "system default destination: epson",
                          int statusExit = 0)
      : dir_(dir), statusClient_(dir / "lpstat"), submitClient_(dir / "lp") {
    script(statusClient_, "printf '%s\\n' '" + report + "'\nexit " + std::to_string(statusExit) + "\n");
    const std::string here = dir / "";
    script(submitClient_,
           "here='" + here + "'\n"
           "echo \"$@\" >> \"$here/arguments\"\n"
           "n=$(( $(cat \"$here/count\" 2>/dev/null || echo 0) + 1 ))\n"
           "echo $n > \"$here/count\"\n"
           "cat > \"$here/job$n\"\n"
           "refusals=$(cat \"$here/refusals\" 2>/dev/null || echo 0)\n"
           "if [ \"$refusals\" -gt 0 ]; then echo $((refusals - 1)) > \"$here/refusals\"; exit 1; fi\n");
  }

  PrintSpooler spooler() const { return PrintSpooler(statusClient_, submitClient_); }
  void refuseNextJobs(int count) const { dir_.write("refusals", std::to_string(count) + "\n"); }
  int jobCount() const {
    const std::string count = ScratchDirectory::contentOf(dir_ / "count");
    return count.empty() ? 0 : std::stoi(count);
  }
  std::string job(int number) const { return ScratchDirectory::contentOf(dir_ / ("job" + std::to_string(number))); }
  std::string arguments() const { return ScratchDirectory::contentOf(dir_ / "arguments"); }

 private:
  void script(const std::string& path, const std::string& body) const {
    const std::string name = path.substr(path.rfind('/') + 1);
    dir_.write(name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
  }

  const ScratchDirectory& dir_;
  std::string statusClient_;
  std::string submitClient_;
};

}  // namespace kartovan
