// Standard input, output and error as the program needs them: open. One
// that is closed when the program starts is opened on /dev/null, so no file
// the program opens later can take its number and receive the screen's
// transcript or be read as keystrokes.
#pragma once

namespace kartovan {

// Opens each closed standard descriptor on /dev/null (for reading, or for
// writing). False when one is closed and /dev/null cannot be opened.
bool openClosedStandardDescriptors() noexcept;

// Whether standard output is a pipe or FIFO that nobody reads any more
// (its reader has closed it, as `head` does once it has its lines).
bool standardOutputPipeClosed() noexcept;

}  // namespace kartovan
