/*
 * Writes grid-save files through a DeviceChannel onto a fake file system, then checks the exact
 * bytes and reads them back. One FieldReader serves the header and then the node records, since
 * each reading starts where the last one stopped. Shortened copies of a file check the error for a
 * header that ends early.
 */
#include "grid_save/grid_save.h"
#include "grid_save/node_record_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/device_channel.h"
#include "fields/byte_source.h"
#include "fields/program_error.h"
#include "support/fake_file_system.h"

namespace kartovan {
namespace {

// Fields not named here, such as xMinimum and the reserved ones, keep their default 0.
GridSaveHeader exampleHeader() {
  return {.xMaximum = 100, .yMaximum = 50, .zMinimum = 12.5f, .zMaximum = 98.25f, .mapScale = 16.66667f,
          .projectionOption = 1, .centralMeridian = -117, .rows = 24, .columns = 60, .skipFactor = 2,
          .algorithmNumber = 2.5f, .searchRadius = 55.9017f, .polynomialOrder = 0, .horizontalSpacing = 10,
          .verticalSpacing = 8};
}

// The record writers never write the end mark 0x1A; it comes from the channel, which is closed
// before the bytes are taken.
std::string written(const std::string& title, const GridSaveHeader& header, std::initializer_list<NodeRecord> nodes) {
  FakeFileSystem files;
  DeviceChannel channel(files.create("G"), DeviceChannel::Kind::kTextFile);
  writeGridSaveHeader(channel, title, header);
  for (const NodeRecord& node : nodes) writeNodeRecord(channel, node);
  channel.close();
  return files.files["G"];
}

TEST(GridSaveFile, TitleHeaderAndNodeRecordsAsWrittenAndReadBack) {
  // The title's double quotes come back as apostrophes, while its comma stays, being inside the
  // quoted field.
  const std::string bytes = written("Lake \"Blue\", 1986", exampleHeader(), {{50, 1}, {kUndefinedNodeValue, 0}});
  EXPECT_EQ(bytes,
            "\"Lake 'Blue', 1986\"\r\n"
            "0,100,0,50,12.5,98.25,16.66667,1,-117,0,0,0,0,24,0,60,2,2.5,55.9017,0,10,8\r\n"
            "50,1\r\n1E+32,0\r\n\x1A");

  MemorySource source(bytes);
  FieldReader reader(source);
  const GridSaveTitleAndHeader read = readGridSaveHeader(reader);
  EXPECT_EQ(read.title, "Lake 'Blue', 1986");
  const GridSaveHeader& h = read.header;
  const GridSaveHeader e = exampleHeader();
  EXPECT_EQ(h.xMaximum, e.xMaximum);
  EXPECT_EQ(h.zMinimum, e.zMinimum);
  EXPECT_EQ(h.mapScale, e.mapScale);
  EXPECT_EQ(h.projectionOption, e.projectionOption);
  EXPECT_EQ(h.centralMeridian, e.centralMeridian);
  EXPECT_EQ(h.rows, e.rows);
  EXPECT_EQ(h.columns, e.columns);
  EXPECT_EQ(h.skipFactor, e.skipFactor);
  EXPECT_EQ(h.algorithmNumber, e.algorithmNumber);
  EXPECT_EQ(h.searchRadius, e.searchRadius);
  EXPECT_EQ(h.verticalSpacing, e.verticalSpacing);
  NodeRecordReader nodes(reader);
  const NodeRecord first = nodes.read();
  EXPECT_EQ(first.value, 50.0f);
  EXPECT_EQ(first.count, 1);
  const NodeRecord undefined = nodes.read();
  EXPECT_EQ(undefined.value, kUndefinedNodeValue);
  EXPECT_EQ(undefined.count, 0);
  // Both node records are used up, so only the end mark is left, and it counts as the end.
  EXPECT_TRUE(reader.atEnd());
}

TEST(GridSaveFile, AFileEndingInsideTheHeaderIsInputPastEnd) {
  const std::string bytes = written("Short", exampleHeader(), {});
  // The cuts leave nothing, then the title record alone (7 bytes of quoted title and 2 of line
  // end), then the header up to field 13, just before rows.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{9}, bytes.find(",24,")}) {
    MemorySource source(bytes.substr(0, cut) + "\x1A");
    FieldReader reader(source);
    try {
      readGridSaveHeader(reader);
      // Reached only when the reading throws nothing, which would otherwise pass unnoticed.
      ADD_FAILURE() << "read a header cut at " << cut;
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.code(), error_code::kInputPastEnd) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace kartovan
