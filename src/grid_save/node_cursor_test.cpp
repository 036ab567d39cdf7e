#include "grid_save/node_cursor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fields/byte_source.h"
#include "grid_save/grid_save.h"

namespace kartovan {
namespace {

using Records = std::vector<std::pair<std::uint32_t, int>>;

std::string recordLine(Real value, Integer count) {
  std::string text;
  appendNodeRecord(text, NodeRecord{value, count});
  return text + "\r\n";
}

// A title record, then 40 written records, with `other` (a record in
// another form) as record 20.
std::string recordsWith(const std::string& other) {
  std::string bytes = "\"Title\"\r\n";
  for (int i = 0; i < 40; ++i) {
    bytes += i == 20 && !other.empty() ? other : recordLine(static_cast<Real>(i) * 1.25f - 7, static_cast<Integer>(i));
  }
  return bytes + "\x1A";
}

Records generalRecords(const std::string& bytes) {
  MemorySource source(bytes);
  FieldReader reader(source);
  reader.readText();
  Records records;
  while (!reader.atEnd()) {
    const Real value = reader.readNumber();
    records.emplace_back(std::bit_cast<std::uint32_t>(value), reader.readInteger());
  }
  return records;
}

void add(Records& records, NodeRecord node) {
  records.emplace_back(std::bit_cast<std::uint32_t>(node.value), node.count);
}

// Rows of `perRow` records read as a panel does: `lead` passed, the rest
// read ahead and taken, the final record read without the end test.
TEST(NodeCursor, ReadingAheadPassingAndTakingGiveTheGeneralReadersRecords) {
  for (const std::string& other : {std::string(), std::string("1E+32,0\r\n"), std::string("3 ,4\r\n"),
                                   std::string("5,6\n"), std::string("\"7\",8\r\n")}) {
    const std::string bytes = recordsWith(other);
    const Records expected = generalRecords(bytes);
    for (const int lead : {0, 1, 3}) {
      SCOPED_TRACE(::testing::PrintToString(other) + ", " + std::to_string(lead) + " passed a row");
      MemorySource source(bytes);
      FieldReader reader(source);
      reader.readText();
      NodeCursor cursor(reader);
      Records read;
      constexpr int kPerRow = 8;
      for (int row = 0; row < 5; ++row) {
        int left = lead;
        ASSERT_TRUE(cursor.pass(left));
        EXPECT_EQ(left, 0);
        Records passed = Records(expected.begin() + row * kPerRow, expected.begin() + row * kPerRow + lead);
        read.insert(read.end(), passed.begin(), passed.end());
        cursor.readAhead(static_cast<std::size_t>(kPerRow - lead - 1));
        for (int i = lead; i < kPerRow - 1; ++i) {
          if (cursor.hasAhead()) {
            add(read, cursor.takeAhead());
          } else {
            const std::optional<NodeRecord> node = cursor.next();
            ASSERT_TRUE(node);
            add(read, *node);
          }
        }
        add(read, cursor.finalRecord());
      }
      EXPECT_EQ(read, expected);
      EXPECT_FALSE(cursor.next());
    }
  }
}

// A second pass moves to a place the first found, in one seek, exactly
// when the records before it lie in the place's run of plain records, and
// reads on from there as passing them would.
TEST(NodeCursor, ALaterPassMovesOverAPlainRunToAPlaceFoundBefore) {
  struct Case {
    std::string other;
    int placeAt;
    bool moves;
  };
  const Case cases[] = {
      {"", 30, true},             // all plain
      {"1E+32,0\r\n", 30, true},  // an exponent form is a plain record too
      {"3 ,4\r\n", 30, false},    // another form within the run
      {"3 ,4\r\n", 15, true},     // another form after the place
      {"3 ,4\r\n", 21, true},     // the place right after it: the run starts after it
  };
  for (const Case& c : cases) {
    for (const bool readingAhead : {false, true}) {
      SCOPED_TRACE(::testing::PrintToString(c.other) + ", place at record " + std::to_string(c.placeAt) +
                   (readingAhead ? ", found reading ahead" : ""));
      const std::string bytes = recordsWith(c.other);
      const Records expected = generalRecords(bytes);
      MemorySource firstSource(bytes);
      FieldReader first(firstSource);
      first.readText();
      NodeCursor firstPass(first);
      if (readingAhead) firstPass.readAhead(static_cast<std::size_t>(c.placeAt) + 5);
      for (int i = 0; i < c.placeAt; ++i) {
        if (firstPass.hasAhead()) {
          firstPass.takeAhead();
        } else {
          ASSERT_TRUE(firstPass.next());
        }
      }
      const RecordPlace place = firstPass.here();
      ASSERT_NE(place.record, RecordPlace::kUnknown);

      MemorySource secondSource(bytes);
      FieldReader second(secondSource);
      second.readText();
      NodeCursor secondPass(second);
      // The run begins where the first pass's did; from there only.
      const int from = c.moves && static_cast<int>(place.plainFrom) > 0 ? static_cast<int>(place.plainFrom) : 0;
      for (int i = 0; i < from; ++i) ASSERT_TRUE(secondPass.next());
      EXPECT_FALSE(secondPass.moveOver(c.placeAt - from - 1, place)) << "a count that does not reach the place";
      EXPECT_EQ(secondPass.moveOver(c.placeAt - from, place), c.moves);
      if (!c.moves) {
        int left = c.placeAt - from;
        ASSERT_TRUE(secondPass.pass(left));
      }
      const std::optional<NodeRecord> node = secondPass.next();
      ASSERT_TRUE(node);
      Records read;
      add(read, *node);
      EXPECT_EQ(read.front(), expected[static_cast<std::size_t>(c.placeAt)]);
    }
  }
}

TEST(NodeCursor, AFailedPassGivesNoPlace) {
  MemorySource source("\"T\"\r\n1,2\r\n1,99999\r\n3,4\r\n");
  FieldReader reader(source);
  reader.readText();
  NodeCursor cursor(reader);
  ASSERT_TRUE(cursor.next());
  EXPECT_NE(cursor.here().record, RecordPlace::kUnknown);
  EXPECT_ANY_THROW(cursor.next());
  EXPECT_TRUE(cursor.failed());
  EXPECT_EQ(cursor.here().record, RecordPlace::kUnknown);
}

// The places of the rows last only while the file stays the same version,
// and not at all after a failed pass.
TEST(RowPlaces, PlacesAreKeptForOneVersionOfTheFile) {
  const RecordPlace found{100, 7, 0};
  const FileVersion one{1, 2, 3, 4, 5, 6, 7};
  const FileVersion two{1, 2, 3, 4, 5, 6, 8};
  struct Case {
    const char* name;
    std::optional<FileVersion> atEnd, nextStart;
    bool failed;
    bool kept;
  };
  const Case cases[] = {
      {"the same version", one, one, false, true},
      {"changed during the pass", two, two, false, false},
      {"changed before the next pass", one, two, false, false},
      {"no version", std::nullopt, std::nullopt, false, false},
      {"a failed pass", one, one, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowPlaces places;
    places.startPass(c.atEnd == std::nullopt ? std::nullopt : std::optional<FileVersion>(one));
    places.keep(3);
    ASSERT_NE(places.row(1), nullptr);
    *places.row(1) = found;
    places.endPass(c.atEnd, c.failed);
    places.startPass(c.nextStart);
    const RecordPlace* row = places.row(1);
    EXPECT_EQ(row != nullptr && row->record == found.record, c.kept);
    places.keep(3);
    if (c.failed) {
      EXPECT_EQ(places.row(1), nullptr) << "no places are kept after a failure";
    }
  }
}

}  // namespace
}  // namespace kartovan
