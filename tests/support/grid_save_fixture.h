// Small grid-save files for the tests, written record by record.
#pragma once

#include <string>
#include <vector>

namespace kartovan {

struct FixtureNode {
  float value;
  int count;
};

// A grid-save file of `rows` rows of `columns` grid columns with skip
// factor `skip`, X from 0 to 10 x (columns - 1) and Y from 0 to 10 x
// (rows - 1), so both increments are 10; `nodes` are the node records in
// file order.
inline std::string gridSaveText(int columns, int rows, int skip, const std::vector<FixtureNode>& nodes,
                                int projection = 0, float centralMeridian = 0, float algorithm = 2,
                                float zMinimum = 10, float zMaximum = 90) {
  const auto number = [](float v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  std::string bytes = "\"Fixture\"\r\n";
  bytes += "0," + std::to_string(10 * (columns - 1)) + ",0," + std::to_string(10 * (rows - 1)) + "," +
           number(zMinimum) + "," + number(zMaximum) + ",16.66667," + std::to_string(projection) + "," +
           number(centralMeridian) + ",0,0,0,0," + std::to_string(rows) + ",0," + std::to_string(columns) + "," +
           std::to_string(skip) + "," + number(algorithm) + ",55.9017,0,10,8\r\n";
  for (const FixtureNode& node : nodes) {
    bytes += (node.count == 0 ? std::string("1E+32") : number(node.value)) + "," + std::to_string(node.count) + "\r\n";
  }
  return bytes + "\x1a";
}

// 8 columns with skip factor 3 (records at columns 0, 3, 6 and the extra
// last column 7), 3 rows: the second row's node at column 3 and the last
// row's final node are undefined.
inline std::string skippedColumnsGrid(int projection = 0, float centralMeridian = 0) {
  return gridSaveText(8, 3, 3,
                      {{10, 3}, {40, 2}, {70, 4}, {80, 1},  //
                       {20, 2}, {0, 0}, {50, 3}, {60, 2},   //
                       {30, 1}, {30, 5}, {90, 2}, {0, 0}},
                      projection, centralMeridian);
}

}  // namespace kartovan
