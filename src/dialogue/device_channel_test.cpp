#include "dialogue/device_channel.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "fields/program_error.h"

namespace kartovan {
namespace {

// A sink that keeps what it accepted and fails the writes it is told to.
class FlakySink : public ByteSink {
 public:
  FlakySink(std::string& accepted, std::deque<int>& failures) : accepted_(accepted), failures_(failures) {}
  void write(std::string_view bytes) override {
    if (!failures_.empty()) {
      const int code = failures_.front();
      failures_.pop_front();
      if (code != 0) throw ProgramError(code);
    }
    accepted_.append(bytes);
  }
  void close() override { closed = true; }
  bool closed = false;

 private:
  std::string& accepted_;
  std::deque<int>& failures_;
};

TEST(DeviceChannel, ATextFileKeepsItsBytesWhenAWriteFailsAndAddsTheEndMarkOnce) {
  std::string accepted;
  std::deque<int> failures;
  DeviceChannel file(std::make_unique<FlakySink>(accepted, failures), DeviceChannel::Kind::kTextFile);
  file.writeLine("first");
  failures = {70};
  EXPECT_THROW(file.close(), ProgramError);  // the retry outcome: close again
  EXPECT_TRUE(file.isOpen());
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(accepted, "first\r\n\x1A");
}

TEST(DeviceChannel, WholeLinesAreAppendedOnlyWhereLineByLineWritingWouldNotHaveFlushed) {
  std::string accepted;
  std::deque<int> failures;
  DeviceChannel file(std::make_unique<FlakySink>(accepted, failures), DeviceChannel::Kind::kTextFile);
  const std::string line(998, 'r');
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += line + "\r\n";  // 40 000 bytes
  EXPECT_TRUE(file.appendLinesIfRoom(lines));
  EXPECT_TRUE(accepted.empty());
  // 80 000 bytes do not fit the buffer: nothing is appended, the caller
  // writes the lines one by one.
  EXPECT_FALSE(file.appendLinesIfRoom(lines));
  file.flush();
  EXPECT_EQ(accepted, lines);

  // A printer writes each line as it ends.
  std::string printed;
  DeviceChannel printer(std::make_unique<FlakySink>(printed, failures), DeviceChannel::Kind::kPrinter);
  EXPECT_FALSE(printer.appendLinesIfRoom("a\r\n"));
  printer.flush();
  EXPECT_TRUE(printed.empty());
}

TEST(DeviceChannel, AFullBufferIsFlushedBeforeTheStatementThatWouldOverfillIt) {
  // A record written as a line, and a map line printed as text and ended.
  const std::function<void(DeviceChannel&, const std::string&)> statements[] = {
      [](DeviceChannel& file, const std::string& line) { file.writeLine(line); },
      [](DeviceChannel& file, const std::string& line) {
        file.printText(line);
        file.endLine();
      },
  };
  for (const auto& statement : statements) {
    std::string accepted;
    std::deque<int> failures;
    DeviceChannel file(std::make_unique<FlakySink>(accepted, failures), DeviceChannel::Kind::kTextFile);
    const std::string line(1000, 'r');
    int written = 0;
    failures = {0};  // nothing fails until told
    for (; accepted.empty(); ++written) statement(file, line);
    // The statement that met the failing flush has none of its bytes in the
    // buffer yet, so a retry adds them once and nothing before is lost.
    failures = {71};
    int lines = written;
    for (;;) {
      try {
        statement(file, line);
        ++lines;
      } catch (const ProgramError& error) {
        EXPECT_EQ(error.code(), 71);
        statement(file, line);  // the retried statement
        ++lines;
        break;
      }
    }
    file.close();
    const std::string expected = [&] {
      std::string all;
      for (int i = 0; i < lines; ++i) all += line + "\r\n";
      return all + "\x1A";
    }();
    EXPECT_EQ(accepted, expected);
  }
}

TEST(DeviceChannel, ThePrinterGetsEachLineAsItEndsAndAFailedLineIsDropped) {
  std::string accepted;
  std::deque<int> failures;
  DeviceChannel printer(std::make_unique<FlakySink>(accepted, failures), DeviceChannel::Kind::kPrinter);
  printer.printText("one");
  EXPECT_EQ(accepted, "");
  printer.endLine();
  EXPECT_EQ(accepted, "one\r\n");
  failures = {27};
  printer.printText("two");
  EXPECT_THROW(printer.endLine(), ProgramError);
  printer.printText("two");  // the retried statement
  printer.endLine();
  printer.close();
  EXPECT_EQ(accepted, "one\r\ntwo\r\n");  // no end mark on a device
}

}  // namespace
}  // namespace kartovan
