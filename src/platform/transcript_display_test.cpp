/*
 * These tests drive a console with a transcript display attached and compare the exact text that
 * results, through takePending() where no descriptor is needed and through a pipe where show() has
 * to write.
 */
#include "platform/transcript_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace kartovan {
namespace {

struct Transcript {
  Transcript() { display.attach(console); }
  Console console;
  // No test with this struct calls show() or finish(), so the descriptor -1 is not written to.
  TranscriptDisplay display{-1};
};

TEST(TranscriptDisplay, WritesEachRowWhenTheCursorLeavesIt) {
  Transcript t;
  t.console.clear();  // nothing written yet: no form feed
  // 28 + 52 = 80 characters fill the row, so the cursor leaves it without a lineEnd().
  t.console.write(std::string(28, 'T') + std::string(52, '='));  // moves on by itself
  t.console.lineEnd();  // row 2 left empty: no line
  t.console.write("Do you have an existing grid-save file <N>   ? ");
  EXPECT_EQ(t.display.takePending(), std::string(28, 'T') + std::string(52, '=') + "\n");
  t.console.write("n");  // the echoed answer
  t.console.lineEnd();
  t.console.locate(10, 1);
  t.console.write("Row 1  of 3 done");
  t.console.locateColumn(1);
  // Five characters replace the first five of the row and the rest stays, hence "Row 3  of 3
  // done".
  t.console.write("Row 3");  // written over in place
  t.console.locate(25, 1);
  t.console.write("press any key to continue...   ");
  t.console.clear();
  t.console.clear();  // nothing between: one form feed only
  t.console.write("next screen");
  // The cursor is still on the last row, so only the flush hands that row over.
  t.console.flushObserver();
  EXPECT_EQ(t.display.takePending(),
            "Do you have an existing grid-save file <N>   ? n\n"
            "Row 3  of 3 done\n"
            "press any key to continue...\n"
            "\f\n"
            "next screen\n");
}

TEST(TranscriptDisplay, ShowsControlBytesInCaretNotation) {
  Transcript t;
  t.console.write("a\x1b[2Jb\x07\x0c\x7f\x9b\xe9");
  t.console.lineEnd();
  EXPECT_EQ(t.display.takePending(), "a^[[2Jb^G^L^?M-^[\u00e9\n");
}

TEST(TranscriptDisplay, WritesItsLinesToTheDescriptorAtEachRefresh) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  Console console;
  TranscriptDisplay display(pipeEnds[1]);
  display.attach(console);
  console.write("first");
  console.lineEnd();
  console.write("second, not finished");
  display.show(console);
  ::close(pipeEnds[1]);
  // The write end is closed before the read, so if nothing was written the read returns 0 and the
  // check fails instead of hanging.
  char buffer[64];
  const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
  ::close(pipeEnds[0]);
  EXPECT_EQ(std::string(buffer, count > 0 ? static_cast<std::size_t>(count) : 0), "first\n");
}

}  // namespace
}  // namespace kartovan
