// The companion's one reading of a grid-save file (export, contours,
// picture) over arbitrary bytes. It refuses only with its own damage
// messages or the readers' errors (62, 6); the header is checked before
// any node is given, so no node count beyond what the bytes can hold is
// ever passed on; the nodes come row by row, each row's in order; and a
// file it reads whole gives, record for record, bit for bit, what the
// dialogue's own field-by-field reading gives, ending at the end mark.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/byte_source.h"
#include "fields/field_reader.h"
#include "fuzz_check.h"
#include "grid_save/grid_save.h"
#include "grid_save/grid_save_reading.h"
#include "grid_save/row_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemorySource source(bytes);
  GridSaveHeader header;
  int headers = 0;
  long perRow = 0;
  std::vector<std::pair<std::uint32_t, Integer>> records;
  int lastRow = 0;
  int nextIndex = 0;
  try {
    readGridSave(
        source, size,
        [&](const GridSaveTitleAndHeader& saved) {
          ++headers;
          header = saved.header;
          perRow = nodesOnColumns(header.columns, header.skipFactor);
          FUZZ_CHECK(header.rows >= 2 && header.columns >= 2);
          FUZZ_CHECK(header.skipFactor >= 1 && header.skipFactor <= header.columns);
          FUZZ_CHECK(static_cast<std::uint64_t>(perRow) * static_cast<std::uint64_t>(header.rows) * 2 <= size + 1);
        },
        [&](int row, int index, const NodeRecord& record) {
          FUZZ_CHECK(headers == 1);
          if (row != lastRow) {
            FUZZ_CHECK(row == lastRow + 1 && nextIndex == perRow);
            lastRow = row;
            nextIndex = 0;
          }
          FUZZ_CHECK(index == nextIndex && index < perRow && row < header.rows);
          ++nextIndex;
          records.emplace_back(std::bit_cast<std::uint32_t>(record.value), record.count);
        });
  } catch (const GridSaveDamage&) {
    return 0;
  } catch (const ProgramError& error) {
    FUZZ_CHECK(error.code() == error_code::kInputPastEnd || error.code() == error_code::kOverflow);
    return 0;
  }
  FUZZ_CHECK(headers == 1);
  FUZZ_CHECK(records.size() == static_cast<std::size_t>(perRow) * static_cast<std::size_t>(header.rows));

  MemorySource again(bytes);
  FieldReader dialogue(again);
  readGridSaveHeader(dialogue);
  for (const auto& [value, count] : records) {
    FUZZ_CHECK(!dialogue.atEnd());
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(dialogue.readNumber()) == value);
    FUZZ_CHECK(dialogue.readInteger() == count);
  }
  FUZZ_CHECK(dialogue.atEndOfData());
  return 0;
}
