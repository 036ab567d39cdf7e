/*
 * One scenario runs failed opens first, then a reader and a writer with one fault each, and checks
 * that the open count returns to zero however a handle ends.
 */
#include "support/fake_file_system.h"

#include <gtest/gtest.h>

#include "fields/program_error.h"
#include "support/error_code_of.h"

namespace kartovan {
namespace {

TEST(FakeFileSystem, FaultsAndOpenFiles) {
  FakeFileSystem fs;
  fs.files["IN.DAT"] = "abc";
  fs.openErrors["BAD"] = 52;
  fs.createErrors["RO.GRD"] = 70;
  fs.writeFaults["FULL.GRD"] = {4, 61};
  fs.readFaults["IN.DAT"] = {2, 57};

  EXPECT_EQ(codeOf([&] { fs.openForReading("MISSING"); }), 53);
  EXPECT_EQ(codeOf([&] { fs.openForReading("BAD"); }), 52);
  EXPECT_EQ(codeOf([&] { fs.create("RO.GRD"); }), 70);

  auto input = fs.openForReading("IN.DAT");
  auto output = fs.create("FULL.GRD");
  // The three failed calls above add nothing to the count.
  EXPECT_EQ(fs.openCount(), 2);
  EXPECT_EQ(input->peek(1), 'b');
  EXPECT_EQ(codeOf([&] { input->peek(2); }), 57);
  EXPECT_EQ(input->peek(2), 'c');  // the fault strikes once
  output->write("12");
  // Two of the four allowed bytes are used, so only "34" still fits.
  EXPECT_EQ(codeOf([&] { output->write("345"); }), 61);
  EXPECT_EQ(fs.files["FULL.GRD"], "1234");  // kept up to the limit
  output->close();
  // The repeated close must not add a second entry to `closedFiles`.
  output->close();
  input.reset();  // destroyed without close
  EXPECT_EQ(fs.openCount(), 0);
  EXPECT_EQ(fs.closedFiles, (std::vector<std::string>{"FULL.GRD", "IN.DAT"}));
}

}  // namespace
}  // namespace kartovan
