// A system print spooler reached through its command-line clients: the
// status client says whether there is a default destination, the submit
// client takes a job on its standard input and passes it to that
// destination untouched (a raw job). The clients are found on the search
// path; no shell is involved.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kartovan {

// True when the status client's report of the default destination names
// one: its first line ends in a colon, a blank and one name. A system
// without a default says so in words, and a client's error message is a
// sentence after its name and a colon.
bool namesADefaultDestination(std::string_view statusReport);

class PrintSpooler {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{60'000};

  // The clients of the common spooler: `lpstat -d` and `lp -s -o raw`.
  PrintSpooler() = default;
  // Other clients, and the time each run of one may take.
  PrintSpooler(std::string statusClient, std::string submitClient,
               std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

  // True when the status client runs, succeeds in time and names a default
  // destination.
  bool hasDefaultDestination() const;

  // Hands `job` to the default destination as one raw job. Error 68 (device
  // unavailable) when the submit client cannot be started, 25 (device
  // fault) when it refuses the job, 24 (device timeout) when it has not
  // taken the job in time; 24 and 25 are retried after a key.
  void submitRawJob(std::string_view job) const;

 private:
  std::string statusClient_ = "lpstat";
  std::string submitClient_ = "lp";
  std::chrono::milliseconds timeLimit_ = kDefaultTimeLimit;
};

}  // namespace kartovan
