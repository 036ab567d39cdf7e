// The whole Contouring Sequence over arbitrary grid-save files: a run that
// names an existing grid-save file and draws its map into a text file. The
// first byte chooses the characters per panel; the rest is the grid-save
// file. The run must end normally (every failure is reported by the error
// recovery, with one of the codes a grid-save file can cause); the screen
// and the map never show a NaN or an infinity; the map file is closed with
// one end mark; and a finished map has every panel in order, each with its
// frame, one line per grid row of exactly the frame's width in symbols, and
// panels that together cover every column. The same run over the file held
// in memory, where later panels move over records, shows and writes the
// same bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contouring/contour_levels.h"
#include "fields/byte_source.h"
#include "fields/free_format.h"
#include "app/main_sequence.h"
#include "fuzz_check.h"
#include "grid_save/grid_save.h"
#include "support/test_session.h"

namespace kartovan::fuzz {
namespace {

constexpr const char* kGridSaveName = "GRID.GRD";
constexpr const char* kMapName = "MAP.TXT";

// The answer to "Enter the maximum number of characters/panel <80>".
std::string charactersPerPanelAnswer(std::uint8_t choice) {
  if (choice < 240) return std::to_string(16 + choice);
  const char* const special[] = {"", "0", "-7", "15", "1", "32767", "1000", "300", "16.4", "17"};
  return special[choice % std::size(special)];
}

struct Rows : ConsoleObserver {
  void rowFinished(const std::string& text) override { rows.push_back(text); }
  void screenCleared() override {}
  std::vector<std::string> rows;
};

// The grid-save header as the map must show it, when it reads.
std::optional<GridSaveTitleAndHeader> headerOf(const std::string& grid) {
  MemorySource source(grid);
  FieldReader reader(source);
  try {
    return readGridSaveHeader(reader);
  } catch (const ProgramError&) {
    return std::nullopt;
  }
}

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Every error the recovery reported on the screen is one a grid-save file
// can cause, raised at a step of the contouring or the main sequence.
void checkReports(const std::vector<std::string>& rows, const std::string& title) {
  constexpr std::string_view kReport = "non-recoverable--called from line";
  for (const std::string& row : rows) {
    if (!title.empty() && title.find(row) != std::string::npos) continue;  // a piece of the title
    FUZZ_CHECK(!mentionsNonFinite(row));
    if (!startsWith(row, "ERROR")) continue;
    if (row == "ERROR--Grid-save file empty" || row == "ERROR--input grid-save file internal error" ||
        row == "ERROR--characters/panel must be at least 16") {
      continue;
    }
    const std::size_t report = row.find(kReport);
    FUZZ_CHECK(report != std::string::npos);
    const int code = std::atoi(row.c_str() + 5);
    const int step = std::atoi(row.c_str() + report + kReport.size());
    using namespace error_code;
    FUZZ_CHECK(code == kIllegalFunctionCall || code == kOverflow || code == kDivisionByZero || code == kInputPastEnd);
    FUZZ_CHECK(step == 1010 || (step >= 5100 && step < 5500));
  }
}

// Walks a finished map file and checks its panels.
class MapWalk {
 public:
  MapWalk(const std::string& map, const GridSaveTitleAndHeader& grid) : map_(map), grid_(grid) {}

  void check() {
    const GridSaveHeader& h = grid_.header;
    if (map_ == "\x1A") {
      FUZZ_CHECK(h.columns <= 0);  // no panel at all
      return;
    }
    FUZZ_CHECK(startsWith(map_, " PANEL 1 OF "));
    const int panels = std::atoi(map_.c_str() + 12);
    FUZZ_CHECK(panels >= 1);
    long columnsDrawn = 0;
    for (int panel = 1; panel <= panels; ++panel) columnsDrawn += checkPanel(panel, panels);
    FUZZ_CHECK(columnsDrawn == h.columns);
    FUZZ_CHECK(at_ + 1 == map_.size());
  }

 private:
  void expect(std::string_view text) {
    FUZZ_CHECK(map_.compare(at_, text.size(), text) == 0);
    at_ += text.size();
  }
  // A run of `c` at the read position; returns its length.
  std::size_t run(char c) {
    const std::size_t start = at_;
    while (at_ < map_.size() && map_[at_] == c) ++at_;
    return at_ - start;
  }
  static std::string number(Integer value) { return formatFree(value) + " "; }

  // Returns the number of cells the panel draws per row.
  std::size_t checkPanel(int panel, int panels) {
    const GridSaveHeader& h = grid_.header;
    const bool first = panel == 1;
    const bool last = panel == panels;
    expect(" PANEL" + number(static_cast<Integer>(panel)) + "OF" + number(static_cast<Integer>(panels)) +
           "          " + grid_.title + "\r\n\r\n");
    expect("^");
    const std::size_t cells = run('x');
    expect("+\r\n");
    for (int row = 1; row <= h.rows; ++row) {
      expect("y");
      for (std::size_t cell = 0; cell < cells; ++cell) {
        FUZZ_CHECK(at_ < map_.size() && kSymbolString.find(map_[at_]) != std::string_view::npos);
        ++at_;
      }
      if (row == 1) {
        expect("y=" + formatFree(h.yMaximum) + "\r\n");
      } else if (row == h.rows) {
        expect("y=" + formatFree(h.yMinimum) + "\r\n");
      } else {
        expect("y\r\n");
      }
    }
    expect("-" + std::string(cells, 'x') + ">\r\n");

    std::string marker = first ? " !" : "";
    std::string labels = first ? formatFree(h.xMinimum) : "";
    if (last) {
      if (marker.size() < cells) marker.resize(cells, ' ');
      marker += '!';
      if (labels.size() < cells) {
        labels.resize(cells, ' ');
      } else if (labels.size() > cells) {
        labels += ' ';
      }
      labels += formatFree(h.xMaximum);
    }
    expect(marker + "\r\n" + labels + "\r\n");

    if (first) {
      // The legend: past its title (which may spell anything), up to the
      // key line of undefined nodes and the empty line after it.
      expect("\r\n" + grid_.title + "\r\n\r\nContour Interval            = ");
      const std::string lastKeyLine = "undefined" + std::string(30, ' ') + "=\"*\"\r\n\r\n";
      const std::size_t end = map_.find(lastKeyLine, at_);
      FUZZ_CHECK(end != std::string::npos);
      at_ = end + lastKeyLine.size();
    } else {
      for (int i = 0; i < 32; ++i) expect("\r\n");
    }
    return cells;
  }

  const std::string& map_;
  const GridSaveTitleAndHeader& grid_;
  std::size_t at_ = 0;
};

}  // namespace
}  // namespace kartovan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kartovan;
  using namespace kartovan::fuzz;
  if (size < 1) return 0;
  const std::string grid(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The run over a grid-save file read byte by byte (`seekable` false) or
  // held in memory with offsets to move to, as a real file is.
  const auto run = [&](TestSession& t, Rows& rows, bool seekable) {
    t.session.console.setObserver(&rows);
    t.fileSystem.files[kGridSaveName] = grid;
    t.fileSystem.inputsSeekable = seekable;
    // The title key, "yes" to an existing grid-save file and its name, the
    // map file confirmed, the characters per panel (80 after a refusal), the
    // key that starts the map, and keys for the reports that end the run.
    t.terminal.type(std::string(" y\r") + kGridSaveName + "\r" + kMapName + "\ry\r" +
                    charactersPerPanelAnswer(data[0]) + "\r80\r    ");
    RunResult result;
    try {
      result = runMainSequence(t.session);
    } catch (...) {
      fail(__FILE__, __LINE__, "an exception passed the main sequence");
    }
    t.session.console.flushObserver();
    t.session.console.setObserver(nullptr);
    FUZZ_CHECK(t.fileSystem.openCount() == 0);
    FUZZ_CHECK(t.fileSystem.files[kGridSaveName] == grid);  // the input is never changed
    return result;
  };
  TestSession t;
  Rows rows;
  const RunResult result = run(t, rows, false);
  {
    // Reading from memory and moving over records change no screen row
    // and no map byte.
    TestSession moving;
    Rows movingRows;
    FUZZ_CHECK(run(moving, movingRows, true).end == result.end);
    FUZZ_CHECK(movingRows.rows == rows.rows);
    FUZZ_CHECK(moving.fileSystem.files == t.fileSystem.files);
  }

  const std::optional<GridSaveTitleAndHeader> header = headerOf(grid);
  const std::string title = header ? header->title : std::string();
  checkReports(rows.rows, title);

  bool finished = false;
  for (std::size_t i = 0; i + 1 < rows.rows.size(); ++i) {
    finished |= rows.rows[i] == "Map finished." && rows.rows[i + 1] == std::string(80, '=');
  }
  // A run ends normally exactly when its map was finished; every other end
  // is an error's (the keys never run out).
  FUZZ_CHECK(result.end == (finished ? RunEnd::kNormal : RunEnd::kError));

  const auto map = t.fileSystem.files.find(kMapName);
  if (map == t.fileSystem.files.end()) return 0;
  const std::string& bytes = map->second;
  FUZZ_CHECK(!bytes.empty() && bytes.back() == '\x1A');
  FUZZ_CHECK(bytes.find('\x1A') == bytes.size() - 1);
  FUZZ_CHECK(!mentionsNonFinite(without(bytes, title)));

  if (finished) {
    FUZZ_CHECK(header.has_value());
    MapWalk(bytes, *header).check();
  }
  return 0;
}
