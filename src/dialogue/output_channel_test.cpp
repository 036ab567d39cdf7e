#include "dialogue/output_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/recording_channel.h"

namespace kartovan {
namespace {

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// A channel whose column has been brought to `column` by printable bytes.
struct ChannelAt {
  ChannelAt(int width, int column) : channel(width) {
    channel.writeRaw(std::string(static_cast<std::size_t>(column), '.'));
    start = channel.bytes().size();
  }
  // The bytes written after the channel reached its column.
  std::string written() const { return channel.bytes().substr(start); }

  RecordingChannel channel;
  std::size_t start = 0;
};

TEST(OutputChannel, TextItemStartsANewLineWhenItDoesNotFit) {
  ChannelAt fits(80, 75);
  fits.channel.printText("abcd");
  EXPECT_EQ(fits.written(), "abcd");
  EXPECT_EQ(fits.channel.column(), 79);

  ChannelAt tooLong(80, 75);
  tooLong.channel.printText("abcdef");
  EXPECT_EQ(tooLong.written(), "\r\nabcdef");
  EXPECT_EQ(tooLong.channel.column(), 6);

  // At column 0 a text longer than the line is written at once.
  ChannelAt atStart(80, 0);
  atStart.channel.printText(std::string(100, 'x'));
  EXPECT_EQ(atStart.written(), std::string(80, 'x') + "\r\n" + std::string(20, 'x'));
}

TEST(OutputChannel, NumberItemIsFollowedByABlankThatCountsInTheFitTest) {
  RecordingChannel zero(80);
  zero.printNumber(Real{0});
  EXPECT_EQ(zero.bytes(), " 0 ");

  RecordingChannel negative(80);
  negative.printNumber(Real{-1.5f});
  negative.printNumber(Integer{7});
  EXPECT_EQ(negative.bytes(), "-1.5  7 ");

  // " 123" fits in the last four columns, but not with its blank.
  ChannelAt late(80, 76);
  late.channel.printNumber(Real{123});
  EXPECT_EQ(late.written(), "\r\n 123 ");

  // " 12 " fills the line exactly; the line then ends by itself.
  ChannelAt exact(80, 76);
  exact.channel.printNumber(Real{12});
  EXPECT_EQ(exact.written(), " 12 \r\n");
}

TEST(OutputChannel, NextZonePadsToAMultipleOf14OrEndsTheLine) {
  struct Case {
    int column;
    std::string written;
  };
  const Case cases[] = {
      {0, blanks(14)}, {1, blanks(13)}, {14, blanks(14)}, {24, blanks(4)},
      {42, blanks(14)}, {55, blanks(1)}, {56, "\r\n"}, {70, "\r\n"},
  };
  for (const Case& c : cases) {
    ChannelAt at(80, c.column);
    at.channel.nextZone();
    EXPECT_EQ(at.written(), c.written) << "column " << c.column;
  }
  // On an 84-column line the zone at 70 is just wide enough to be reached.
  ChannelAt wide(84, 60);
  wide.channel.nextZone();
  EXPECT_EQ(wide.written(), blanks(10));
  // A line too narrow for any zone: nothing at all at column 0.
  RecordingChannel narrow(20);
  narrow.nextZone();
  EXPECT_EQ(narrow.bytes(), "");
}

TEST(OutputChannel, TabPutsTheNextCharacterInColumnN) {
  struct Case {
    int column;
    int n;
    std::string written;
  };
  const Case cases[] = {
      {30, 25, "\r\n" + blanks(24)},
      {24, 25, ""},
      {10, 25, blanks(14)},
      {0, 1, ""},
      {5, 0, "\r\n"},           // n below 1 means column 1
      {5, -3, "\r\n"},
      {0, 81, ""},              // (n - 1) mod 80
      {0, 100, blanks(19)},
  };
  for (const Case& c : cases) {
    ChannelAt at(80, c.column);
    at.channel.tab(c.n);
    EXPECT_EQ(at.written(), c.written) << "column " << c.column << ", tab " << c.n;
  }
}

TEST(OutputChannel, UnlimitedWidthHasNoFitTestAndNoLineEndOfItsOwn) {
  ChannelAt file(kUnlimitedWidth, 200);
  file.channel.nextZone();  // to 210, the next multiple of 14
  EXPECT_EQ(file.written(), blanks(10));
  EXPECT_EQ(file.channel.column(), 210);

  ChannelAt nearEnd(kUnlimitedWidth, 250);
  nearEnd.channel.nextZone();
  nearEnd.channel.printText(std::string(100, 'x'));
  EXPECT_EQ(nearEnd.written(), blanks(2) + std::string(100, 'x'));
  EXPECT_EQ(nearEnd.channel.column(), 352);

  ChannelAt tabbed(kUnlimitedWidth, 200);
  tabbed.channel.tab(300);  // target (300 - 1) mod 255 = 44
  EXPECT_EQ(tabbed.written(), "\r\n" + blanks(44));
  ChannelAt tabbedForward(kUnlimitedWidth, 200);
  tabbedForward.channel.tab(230);
  EXPECT_EQ(tabbedForward.written(), blanks(29));
}

TEST(OutputChannel, LineEndsByItselfAtTheWidth) {
  RecordingChannel printer(80);
  printer.printText(std::string(80, 'x'));
  printer.endLine();
  EXPECT_EQ(printer.bytes(), std::string(80, 'x') + "\r\n\r\n");

  RecordingChannel narrowed(80);
  narrowed.setWidth(10);
  narrowed.writeRaw("abcdefghijkl");
  EXPECT_EQ(narrowed.bytes(), "abcdefghij\r\nkl");

  RecordingChannel unlimited(80);
  unlimited.setWidth(kUnlimitedWidth);
  unlimited.writeRaw(std::string(300, 'x'));
  EXPECT_EQ(unlimited.bytes(), std::string(300, 'x'));
  EXPECT_EQ(unlimited.column(), 300);
}

TEST(OutputChannel, OnlyPrintableBytesCountTowardTheColumn) {
  RecordingChannel printer(80);
  printer.writeRaw("ab\x1b" "E");  // an escape sequence: ESC counts nothing, E counts
  EXPECT_EQ(printer.column(), 3);
  printer.writeRaw("\n");
  EXPECT_EQ(printer.column(), 3);
  printer.writeRaw("cd\r");
  EXPECT_EQ(printer.column(), 0);
  printer.printText("x");
  printer.endLine();
  EXPECT_EQ(printer.column(), 0);
  EXPECT_EQ(printer.bytes(), "ab\x1b" "E\ncd\rx\r\n");
}

}  // namespace
}  // namespace kartovan
