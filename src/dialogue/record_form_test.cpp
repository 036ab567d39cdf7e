#include "dialogue/record_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/recording_channel.h"

namespace kartovan {
namespace {

TEST(RecordForm, FieldsAreSeparatedByCommasWithoutBlanks) {
  const std::vector<RecordField> fields = {std::string("Test"), Integer{25}, Real{-1.5f}};
  EXPECT_EQ(formatRecordFields(fields), "\"Test\",25,-1.5");

  RecordingChannel file(kUnlimitedWidth);
  writeRecord(file, fields);
  EXPECT_EQ(file.bytes(), "\"Test\",25,-1.5\r\n");
  EXPECT_EQ(file.bytes().size(), 16u);  // 14 characters and the line end
  EXPECT_EQ(file.column(), 0);
}

TEST(RecordForm, TextsAndNumbersAsTheyAre) {
  struct Case {
    std::vector<RecordField> fields;
    const char* record;
  };
  const Case cases[] = {
      {{Real{-0.25f}}, "-.25"},
      {{Real{0.0f}, Integer{0}, Integer{-32768}}, "0,0,-32768"},
      {{Real{12345678.0f}, Real{0.00000012f}}, "1.234568E+07,1.2E-07"},
      {{std::string("say \"hi\", twice")}, "\"say \"hi\", twice\""},  // a quote inside stays single
      {{std::string(""), std::string("  x  ")}, "\"\",\"  x  \""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatRecordFields(c.fields), c.record);
}

TEST(RecordForm, IsWrittenWithoutFitTestOrZones) {
  // At column 70 of an 80-column line a 14-character record does not fit;
  // it is still written where the column stands.
  RecordingChannel printer(80);
  printer.writeRaw(std::string(70, '.'));
  const std::vector<RecordField> fields = {std::string("Test"), Integer{25}, Real{-1.5f}};
  writeRecord(printer, fields);
  EXPECT_EQ(printer.bytes(), std::string(70, '.') + "\"Test\",25," + "\r\n" + "-1.5" + "\r\n");
}

}  // namespace
}  // namespace kartovan
