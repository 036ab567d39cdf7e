#include "platform/print_spooler.h"

#include <optional>
#include <utility>

#include "fields/program_error.h"
#include "platform/child_process.h"

namespace kartovan {

bool namesADefaultDestination(std::string_view statusReport) {
  std::string_view line = statusReport.substr(0, statusReport.find('\n'));
  const std::size_t label = line.find(": ");
  if (label == std::string_view::npos) return false;
  line.remove_prefix(label + 2);
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return false;
  const std::string_view name = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  // Destination names hold no blanks; a sentence after a colon is a message.
  return name.find_first_of(" \t") == std::string_view::npos;
}

PrintSpooler::PrintSpooler(std::string statusClient, std::string submitClient, std::chrono::milliseconds timeLimit)
    : statusClient_(std::move(statusClient)), submitClient_(std::move(submitClient)), timeLimit_(timeLimit) {}

bool PrintSpooler::hasDefaultDestination() const {
  const std::optional<ProgramExit> report = runForOutput({statusClient_, "-d"}, timeLimit_);
  return report && !report->timedOut && report->status == 0 && namesADefaultDestination(report->output);
}

void PrintSpooler::submitRawJob(std::string_view job) const {
  // -s keeps the client's "request id" line off the screen, -o raw keeps
  // the spooler's filters away from the printer's escape sequences.
  const std::optional<ProgramExit> submitted = runWithInput({submitClient_, "-s", "-o", "raw"}, job, timeLimit_);
  if (!submitted) throw ProgramError(error_code::kDeviceUnavailable);
  if (submitted->timedOut) throw ProgramError(error_code::kDeviceTimeout);
  if (submitted->status != 0) throw ProgramError(error_code::kDeviceFault);
}

}  // namespace kartovan
