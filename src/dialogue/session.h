// One run of the program: the program state, the console model and its
// screen channel, the devices, and the files that are open. Every sequence
// is a function of the session; nothing is global.
#pragma once

#include <memory>

#include "dialogue/console.h"
#include "dialogue/device_channel.h"
#include "dialogue/devices.h"
#include "dialogue/program_state.h"
#include "dialogue/screen_channel.h"
#include "dialogue/terminal.h"

namespace kartovan {

struct Devices {
  Terminal& terminal;
  FileSystem& fileSystem;
  PrinterPort& printer;
  Clock& clock;
};

// The files of a run; at most two are open at a time. Whatever is left open
// is closed at the end of the run, an output text file with its end mark.
struct OpenFiles {
  std::unique_ptr<InputFile> controlPointFile;
  std::unique_ptr<DeviceChannel> gridSaveOutput;
  std::unique_ptr<InputFile> gridSaveInput;
  std::unique_ptr<DeviceChannel> mapDevice;  // the map channel on a printer or a file

  // Closes everything, ignoring failures.
  void closeAll() noexcept;
};

class Session {
 public:
  explicit Session(Devices devices) : devices(devices) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ProgramState state;
  Console console;
  ScreenChannel screen{console};
  Devices devices;
  OpenFiles files;
  // When set, a failing step does not go to the error recovery's screens:
  // the ProgramError, with its step, leaves the step to the caller. The
  // companion program runs the sequences' steps this way.
  bool errorsEndRun = false;

  Terminal& terminal() { return devices.terminal; }
};

}  // namespace kartovan
