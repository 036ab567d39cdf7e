/*
 * Runs readGridSave over small grid-save files held in memory, some sound and some damaged in a
 * chosen place. damageOf turns a run into its message, empty for a whole reading, and can collect
 * the records on the way; withHeaderField swaps one header field by its number. Damaged files are
 * largely made by patching a sound text, which keeps the rest of the file valid.
 */
#include "grid_save/grid_save_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/byte_source.h"
#include "support/grid_save_fixture.h"

namespace kartovan {
namespace {

// The message readGridSave gives the bytes, or "" when it reads them whole.
std::string damageOf(std::string bytes, std::vector<NodeRecord>* records = nullptr) {
  // The size is taken before the move, after which the content of bytes is unspecified.
  const std::uint64_t size = bytes.size();
  MemorySource source(std::move(bytes));
  try {
    readGridSave(source, size, [](const GridSaveTitleAndHeader&) {},
                 [&](int, int, const NodeRecord& record) {
                   if (records != nullptr) records->push_back(record);
                 });
  } catch (const GridSaveDamage& damage) {
    // Only GridSaveDamage becomes a message; a ProgramError goes on out of here and fails the
    // test. Records read before the damage stay in the vector.
    return damage.what();
  }
  return "";
}

// Fields count from 1 in the line after the title. Field 3 is reached by passing two commas and
// ends at the next comma, or at the carriage return for field 22.
std::string withHeaderField(std::string bytes, int field, const std::string& value) {
  const std::size_t line = bytes.find("\r\n") + 2;
  std::size_t start = line;
  for (int k = 1; k < field; ++k) start = bytes.find(',', start) + 1;
  const std::size_t end = bytes.find_first_of(",\r", start);
  return bytes.replace(start, end - start, value);
}

TEST(GridSaveReading, ASoundFileGivesEveryRecordInOrder) {
  std::vector<NodeRecord> records;
  EXPECT_EQ(damageOf(skippedColumnsGrid(), &records), "");
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(records[1].value, 40);
  EXPECT_EQ(records[5].count, 0);
  // Value and count on lines of their own are one record in free format.
  std::string split = gridSaveText(2, 2, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  split.replace(split.find("2,2\r\n"), 5, "2\r\n2\r\n");
  // damageOf appends, so the 12 records of the first file must go before the next count.
  records.clear();
  EXPECT_EQ(damageOf(split, &records), "");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].count, 2);
  EXPECT_EQ(records[2].value, 3);
}

TEST(GridSaveReading, EachDamageHasItsOwnMessage) {
  const std::string sound = gridSaveText(2, 2, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  std::string cut = sound;
  cut.erase(cut.find("4,4"));
  std::string blankLine = sound;
  blankLine.replace(blankLine.find("2,2\r\n"), 5, "2\r\n\r\n2\r\n");
  std::string commaAtLineEnd = sound;
  commaAtLineEnd.replace(commaAtLineEnd.find("3,3\r\n"), 5, "3,\r\n3\r\n");
  std::string longer = sound;
  // The extra record goes in before the last byte, the end mark; after it, the record would lie
  // beyond the end of the data.
  longer.insert(longer.size() - 1, "5,5\r\n");
  std::string textValue = sound;
  textValue.replace(textValue.find("2,2\r\n"), 5, "NaN,2\r\n");
  std::string textCount = sound;
  // The blank after the comma is skipped before the field is judged, so the x is what gets the
  // count refused.
  textCount.replace(textCount.find("3,3\r\n"), 5, "3, x\r\n");
  // Each message is a fragment to be found in the full text. In the last case 32767 rows of 32767
  // records make 1,073,676,289 records, which at 2 bytes or more each cannot fit the few bytes
  // given.
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"", "the grid-save file is empty"},
      {"\"T\"\r\n1,2,3\r\n\x1a", "the grid-save file ends inside its header"},
      {cut, "the grid-save file ends before its last node record"},
      {blankLine, "node record 2 has an empty field"},
      {commaAtLineEnd, "node record 3 has an empty field"},
      {textValue, "node record 2 has a field that is no number"},
      {textCount, "node record 3 has a field that is no number"},
      {longer, "the file goes on after the last node record of 2 rows and 2 columns"},
      {gridSaveText(1, 3, 1, {{1, 1}, {1, 1}, {1, 1}}), "fewer than 2 rows or columns"},
      {withHeaderField(sound, 17, "0"), "column skip factor 0 is not from 1 to its 2 columns"},
      {withHeaderField(sound, 17, "3"), "column skip factor 3 is not from 1 to its 2 columns"},
      {withHeaderField(sound, 2, "1E+38"), "the grid's X extent 0 to 1e+38 is no range of map units"},
      {withHeaderField(sound, 3, "20"), "the grid's Y extent 20 to 10 is no range of map units"},
      {withHeaderField(withHeaderField(sound, 14, "32767"), 16, "32767"),
       "its header asks for 32767 rows of 32767 node records, more than the file's"},
  };
  for (const auto& c : cases) {
    // A file that is read without damage gives an empty message, which holds none of the
    // fragments, so that case fails too.
    const std::string message = damageOf(c.bytes);
    EXPECT_NE(message.find(c.message), std::string::npos) << c.bytes << "\ngave: " << message;
  }
}

TEST(GridSaveReading, TheHeaderIsCheckedBeforeTheCallerHoldsAnything) {
  const std::string huge =
      withHeaderField(withHeaderField(gridSaveText(2, 2, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}), 14, "32767"), 16, "32767");
  MemorySource source{std::string(huge)};
  bool headerSeen = false;
  // The true, small size is passed, so the node count is refused before the header callback can
  // run.
  EXPECT_THROW(readGridSave(source, huge.size(), [&](const GridSaveTitleAndHeader&) { headerSeen = true; },
                            [](int, int, const NodeRecord&) {}),
               GridSaveDamage);
  EXPECT_FALSE(headerSeen);
}

}  // namespace
}  // namespace kartovan
