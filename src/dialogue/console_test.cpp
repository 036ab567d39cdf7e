/*
 * Drives the console model through its public calls and checks the cursor, the cells and the
 * observer's events. The cases centre on the places where the cursor changes rows: column 80, rows
 * 24 and 25, stepping back and clearing. Each test builds its own console, so no state carries
 * over.
 */
#include "dialogue/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kartovan {
namespace {

TEST(Console, WritingColumn80MovesToTheNextRowAtOnce) {
  Console console;
  console.write(std::string(80, 'a'));
  EXPECT_EQ(console.row(), 2);
  EXPECT_EQ(console.column(), 1);
  // A full row followed by its own line end leaves an empty row after it.
  console.lineEnd();
  console.write("b");
  EXPECT_EQ(console.trimmedRow(2), "");
  EXPECT_EQ(console.trimmedRow(3), "b");
}

TEST(Console, LineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  Console console;
  console.locate(25, 1);
  console.write("bottom");
  // Each row is reached with locate instead of a line end, so nothing scrolls before the single
  // line end below.
  for (int row = 1; row <= 24; ++row) {
    console.locate(row, 1);
    console.write("row" + std::to_string(row));
  }
  console.lineEnd();  // on row 24
  EXPECT_EQ(console.row(), 24);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(console.trimmedRow(1), "row2");
  EXPECT_EQ(console.trimmedRow(23), "row24");
  EXPECT_EQ(console.trimmedRow(24), "");
  EXPECT_EQ(console.trimmedRow(25), "bottom");
}

TEST(Console, MovingOnFromRow25ScrollsTheScrollingAreaOnly) {
  Console console;
  console.locate(1, 1);
  console.write("top");
  // Six characters from column 75 fill columns 75 to 80, so the last one triggers the move off row
  // 25.
  console.locate(25, 75);
  console.write("abcdef");  // column 80 reached on row 25
  EXPECT_EQ(console.row(), 24);
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(console.cell(25, 75), 'a');
  EXPECT_EQ(console.cell(25, 80), 'f');
  // Row 25 keeps its text while rows 1 to 24 move up by one, which is how "top" is lost.
  EXPECT_EQ(console.trimmedRow(1), "");  // "top" scrolled away
}

TEST(Console, ClearBlanksEverythingAndHomesTheCursor) {
  Console console;
  console.locate(25, 10);
  console.write("x");
  console.clear();
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 1);
  for (int row = 1; row <= Console::kRows; ++row) EXPECT_EQ(console.trimmedRow(row), "");
}

TEST(Console, LocateColumnStaysOnTheRowAndOverwritesWithoutBlanking) {
  Console console;
  console.locate(5, 1);
  console.write("Row 3 of 24 done");
  console.locateColumn(1);
  // Five characters replace "Row 3"; the remaining " of 24 done" stays because moving the cursor
  // blanks nothing.
  console.write("Row 4");
  EXPECT_EQ(console.row(), 5);
  EXPECT_EQ(console.trimmedRow(5), "Row 4 of 24 done");
}

TEST(Console, StepBackCrossesToColumn80OfTheRowAbove) {
  Console console;
  console.locate(3, 1);
  // From row 3, column 1, one step back lands on the last cell of row 2.
  console.stepBack();
  EXPECT_EQ(console.row(), 2);
  EXPECT_EQ(console.column(), 80);
}

// Rows and clears go into one list, so the test can check their order as well as their content.
class RecordingObserver : public ConsoleObserver {
 public:
  void rowFinished(const std::string& text) override { events.push_back(text); }
  void screenCleared() override { events.push_back("<clear>"); }
  std::vector<std::string> events;
};

TEST(Console, ObserverHearsEachWrittenRowWhenTheCursorLeavesIt) {
  Console console;
  RecordingObserver observer;
  console.setObserver(&observer);
  console.write("first");
  console.lineEnd();
  console.lineEnd();  // an untouched row is not reported
  console.write("progress 1");
  console.locateColumn(1);
  console.write("progress 2");
  console.clear();
  // "progress 1" is missing because it was overwritten before the cursor left the row. "progress
  // 2" comes before the clear because clearing first reports the pending row.
  EXPECT_EQ(observer.events, (std::vector<std::string>{"first", "progress 2", "<clear>"}));
}

}  // namespace
}  // namespace kartovan
