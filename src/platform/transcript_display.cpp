/*
 * Console events are gathered as text in one buffer, which is written to the descriptor at a
 * refresh, at the finish or once it holds 65536 bytes. attach() has to come first, since rows and
 * clears arrive through the observer.
 */
#include "platform/transcript_display.h"

#include "platform/fd_output.h"
#include "platform/visible_bytes.h"

namespace kartovan {

namespace {
// A long listing is written out before it ends.
constexpr std::size_t kPendingLimit = 1 << 16;
}  // namespace

void TranscriptDisplay::attach(Console& console) { console.setObserver(this); }

void TranscriptDisplay::show(const Console&) { writePending(); }

void TranscriptDisplay::finish(const Console&) { writePending(); }

std::string TranscriptDisplay::takePending() {
  std::string text;
  text.swap(pending_);
  return text;
}

void TranscriptDisplay::rowFinished(const std::string& text) {
  for (char byte : text) pending_ += transcriptText(static_cast<unsigned char>(byte));
  pending_ += '\n';
  writtenSinceClear_ = true;
  if (pending_.size() >= kPendingLimit) writePending();
}

void TranscriptDisplay::screenCleared() {
  if (!writtenSinceClear_) return;
  pending_ += "\f\n";
  writtenSinceClear_ = false;
}

void TranscriptDisplay::writePending() {
  // The buffer is emptied before the write begins, so no text goes out twice.
  if (!pending_.empty()) writeAll(fd_, takePending());
}

}  // namespace kartovan
