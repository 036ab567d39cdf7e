/*
 * Reads control points for a subcommand in two stages. pointReadingFor turns the options into a
 * PointReading and checks the coordinate system definitions before anything is loaded; readPoints
 * then fills the session's program state, through GDAL or through the dialogue's own reader, and
 * carries the points into the target system. The helpers share the state's x and y arrays, which
 * are loaded first, swapped if need be, and then transformed. The PointsRead that comes back holds
 * the counts that pointCountsLine later turns into one line of text.
 */
#include "tools/point_reading.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "dialogue/error_recovery.h"
#include "fields/failing_step.h"
#include "fields/program_error.h"
#include "dialogue/run_control.h"
#include "platform/tick_progress.h"
#include "points/data_input.h"
#include "tools/gis_commands.h"
#include "tools/tool_errors.h"

#ifdef KARTOVAN_WITH_GDAL
#include "gis/gdal_support.h"
#include "gis/point_systems.h"
#include "gis/vector_points.h"
#endif

namespace kartovan::tools {

namespace {

// The ticks of reading a control point file of this many bytes or more,
// and of a GIS layer of this many features or more, when standard error is
// a terminal; smaller sources read too fast to need them.
constexpr std::uintmax_t kProgressFromBytes = std::uintmax_t{1} << 20;
constexpr long long kProgressFromFeatures = 50000;

// The progress of reading a control point file, by the bytes read; none for
// a small file or one of no known size (a FIFO, a device).
class ByteProgress {
 public:
  // Each early return leaves size_ at 0 and ticks_ as constructed. size_ is set before ticks_ is
  // put on the terminal, so the division in pointRead then has a size of at least 1048576 under
  // it.
  explicit ByteProgress(const std::string& path) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed)) return;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed || size < kProgressFromBytes) return;
    size_ = static_cast<double>(size);
    ticks_ = TickProgress::onTerminal(STDERR_FILENO);
  }
  // Looks at the reader's offset every few thousand points.
  void pointRead(FieldReader& reader) {
    // The counter moves only while ticks are written, and the offset is looked at on calls 4096,
    // 8192 and so on, which keeps the cost per point to a test and an increment.
    if (!ticks_.writes() || ++points_ % 4096 != 0) return;
    if (const std::optional<std::uint64_t> offset = reader.offset()) ticks_.update(static_cast<double>(*offset) / size_);
  }
  void finish() { ticks_.finish(); }

 private:
  TickProgress ticks_;
  double size_ = 0;
  long points_ = 0;
};

// A control point file by the dialogue's reading, counting the points
// without a number and, once 1000 are accepted, those left unread.
PointsRead readControlPointFileCounting(Session& session, const std::string& path) {
  // Set before the opening, because openControlPointFile is given the session and no path.
  session.state.controlPointFilespec = path;
  openControlPointFile(session);
  FieldReader reader(*session.files.controlPointFile);
  PointsRead read;
  ByteProgress progress(path);
  // The loader pulls points through this callback, so the interrupt check, the ticks and the count
  // of missing ones happen once per point. A point without a number is counted here and still
  // handed on as an empty optional.
  const LoadResult loaded = loadControlPoints(session.state, reader, [&] {
    throwIfInterrupted();
    progress.pointRead(reader);
    std::optional<ControlPoint> point =
        runStep(session, FailingStep::kReadControlPoint, [&] { return readControlPoint(reader); });
    if (!point) ++read.missing;
    return point;
  });
  read.end = loaded.end;
  read.headerLines = loaded.headerLines;
  if (read.end == LoadEnd::kLimitReached) {
    // Counted only: a damaged rest ends the count, not the run.
    try {
      // Goes on with the same reader from where the loader stopped. The points are discarded, so
      // one without a number counts here too, and the increment follows the read so that the point
      // that fails is not counted.
      while (!reader.atEndOfData()) {
        throwIfInterrupted();
        progress.pointRead(reader);
        readControlPoint(reader);
        ++read.beyondCap;
      }
    } catch (const ProgramError&) {
    }
  }
  progress.finish();
  // Closing is a step of its own, so a failure is tied to kCloseControlPointFile and not to the
  // reading; only then does the session let go of the file.
  runStep(session, FailingStep::kCloseControlPointFile, [&] { session.files.controlPointFile->close(); });
  session.files.controlPointFile.reset();
  return read;
}

#ifdef KARTOVAN_WITH_GDAL
// Runs the work and returns its result by value. Only a GisError is translated; a UsageError
// thrown inside, as refuseDialogueConversion does, passes through unchanged.
template <typename Work>
auto gisWork(Work&& work) {
  try {
    return work();
  } catch (const GisError& error) {
    throw RunFailure(error.what());
  }
}

// Converts the definition only to see whether it throws; the WKT is dropped. The word utm is let
// through for --t-srs alone, since readPoints can work out the zone only once the points are
// loaded.
void checkSystemOption(const ParsedOptions& options, std::string_view name) {
  const std::optional<std::string> definition = options.value(name);
  if (!definition || (name == "--t-srs" && *definition == "utm")) return;
  // Refused here because an empty string in PointReading means the option was not given, so an
  // empty definition would otherwise be ignored silently.
  if (definition->empty()) throw UsageError(std::string(name) + ": the definition is empty");
  try {
    coordinateSystemWkt(*definition);
  } catch (const GisError& error) {
    throw UsageError(std::string(name) + ": " + error.what());
  }
}

// The dialogue's conversions take latitude and longitude west of Greenwich
// by magnitude only: a projected source, or signed longitudes east of
// Greenwich, would come out somewhere else.
void refuseDialogueConversion(const ProgramState& state, const std::string& path, const std::string& system) {
  const SystemKind kind = systemKindOf(system);
  if (kind == SystemKind::kProjected) {
    throw UsageError("--projection converts latitude and longitude, and " + path + " is in " + systemNameOf(system) +
                     ": grid it as it is, or carry it into another system with --t-srs");
  }
  // A system that is neither projected nor geographic is let through without a look at the points.
  if (kind != SystemKind::kGeographic) return;
  // The accepted points sit at indices 1 to acceptedPointCount. A longitude of -71.5 or 0 passes,
  // and the first one above 0, say 12.25, ends the check.
  for (std::size_t i = 1; i <= acceptedPointCount(state); ++i) {
    // Latitude first: Y holds the longitude.
    if (state.y[i] > 0) {
      throw UsageError("--projection takes every longitude west of Greenwich, as the dialogue does, and " + path +
                       " has points east of it (longitude " + std::to_string(state.y[i]) +
                       "): use --t-srs utm, or --t-srs with another system");
    }
  }
}

// Turns x = 42.1, y = -71.5 into x = -71.5, y = 42.1 for every accepted point. Calling it twice
// restores the first order, so it must run once, before the transformation.
void swapToLongitudeFirst(ProgramState& state) {
  for (std::size_t i = 1; i <= acceptedPointCount(state); ++i) std::swap(state.x[i], state.y[i]);
}
#endif

}  // namespace

// Fills in only what the options say. gridSystem, labelField and projectionOption keep their
// defaults, and a caller that needs them sets them before readPoints.
PointReading pointReadingFor(const ParsedOptions& options, const std::string& path) {
  PointReading reading;
  reading.source = pointSourceFor(options, path);
  reading.layer = options.value("--layer").value_or("");
  reading.sourceSystem = options.value("--s-srs").value_or("");
  reading.targetSystem = options.value("--t-srs").value_or("");
#ifdef KARTOVAN_WITH_GDAL
  checkSystemOption(options, "--s-srs");
  checkSystemOption(options, "--t-srs");
  // Needs reading.source settled first, since the path's extension and the field options decide
  // whether GDAL is used.
  if (!reading.layer.empty() && !reading.source.throughGdal) {
    throw UsageError("--layer: " + path + " is a control point file, which has no layers");
  }
#else
  for (const char* option : {"--layer", "--s-srs", "--t-srs"}) {
    if (options.has(option)) throw UsageError(std::string(option) + " needs GDAL; this kartovan-tools was built without it");
  }
#endif
  return reading;
}

// Loads the points, settles which system they are in, then transforms them if there is a target.
// The order matters: the limits apply to coordinates as read, and both the UTM zone and the
// longitude check need the accepted points.
PointsRead readPoints(Session& session, const std::string& path, const PointReading& reading) {
  // Used only in the GDAL branch below, hence the attribute for a build without it.
  [[maybe_unused]] ProgramState& state = session.state;
#ifdef KARTOVAN_WITH_GDAL
  const bool projecting = reading.projectionOption != 0;
  PointsRead read;
  std::string system = reading.sourceSystem;
  if (reading.source.throughGdal) {
    const VectorPointsRead vectors = gisWork([&] {
      TickProgress ticks;
      bool large = false;
      const auto progress = [&](long long features, long long count) {
        // The terminal ticks start at the first call that reports 50000 features or more, and the
        // flag keeps them from being started again on later calls.
        if (!large && count >= kProgressFromFeatures) {
          large = true;
          ticks = TickProgress::onTerminal(STDERR_FILENO);
        }
        ticks.update(static_cast<double>(features) / static_cast<double>(count));
      };
      VectorPointsRead points = readVectorPoints(state, path,
                                                 {reading.source.xField, reading.source.yField, reading.source.zField,
                                                  projecting, reading.layer, reading.labelField},
                                                 progress);
      ticks.finish();
      return points;
    });
    // headerLines is not set on this path, so it stays 0 for a GIS source.
    read.end = vectors.end;
    read.missing = vectors.missing;
    read.beyondCap = vectors.beyondCap;
    read.labels = vectors.labels;
    // A system given with --s-srs wins over the one the source declares.
    if (system.empty()) system = vectors.coordinateSystem;
  } else {
    // Checked before the text reader opens the path, so a raster is named as such instead of
    // failing as a malformed control point file.
    if (const std::string raster = gisWork([&] { return rasterFormatOf(path); }); !raster.empty()) {
      throw RunFailure(path + " is a raster (" + raster +
                       "), not points: they are read from a control point file or a GIS vector source");
    }
    read = readControlPointFileCounting(session, path);
  }
  // Without a known system there is nothing to transform from: the points stay as read, gridSystem
  // is not applied and coordinateSystem stays empty.
  if (system.empty()) {
    if (!reading.targetSystem.empty()) {
      throw UsageError("--t-srs: " + path + " has no coordinate system of its own: give the points' one with --s-srs");
    }
    return read;
  }
  // Taken from the source system now, because system is overwritten with the target further down.
  const bool geographic = gisWork([&] { return systemKindOf(system) == SystemKind::kGeographic; });
  if (projecting) {
    gisWork([&] { refuseDialogueConversion(state, path, system); });
    return read;  // the grid-save header's projection is the points' system from here
  }
  // No point to carry (all outside the limits or missing): the counts say why.
  if (state.acceptedCount == 0) return read;
  // A control point file holds latitude first, as the dialogue reads it.
  if (geographic && !reading.source.throughGdal) swapToLongitudeFirst(state);
  // An explicit --t-srs goes before the grid's system. With both empty the points are not moved,
  // but their own system is still reported.
  std::string target = reading.targetSystem.empty() ? reading.gridSystem : reading.targetSystem;
  gisWork([&] {
    if (target == "utm") target = utmZoneOfPoints(state, system);
    if (!target.empty()) {
      transformControlPoints(state, system, target);
      system = target;
    }
    // system names the target by now if a transformation ran, so the WKT and inDegrees describe
    // the points as they stand.
    read.coordinateSystem = coordinateSystemWkt(system);
    read.inDegrees = systemKindOf(system) == SystemKind::kGeographic;
  });
  return read;
#else
  if (reading.source.throughGdal) {
    throw RunFailure(path + ": reading points from GIS files needs GDAL; this kartovan-tools was built without it");
  }
  return readControlPointFileCounting(session, path);
#endif
}

// The path itself comes first, followed for a GDAL source by what gisSourceFiles lists. It goes
// through pointReadingFor, so it throws the same UsageError for bad options.
std::vector<std::string> pointSourceFiles(const ParsedOptions& options, const std::string& path) {
  std::vector<std::string> files{path};
  if (pointReadingFor(options, path).source.throughGdal) {
    const std::vector<std::string> more = gisSourceFiles(path);
    files.insert(files.end(), more.begin(), more.end());
  }
  return files;
}

std::string pointCountsLine(const ProgramState& state, const PointsRead& read) {
  const std::size_t pointsRead = readPointCount(state), accepted = acceptedPointCount(state);
  const long merged = read.mergedInBlocks.value_or(0);
  // Points outside the limits have no counter of their own and are what remains. With 120 read, 90
  // still accepted, 5 missing, 10 merged and 3 dropped after the blocks, 12 were outside. The
  // casts keep the subtraction signed.
  const long outside = static_cast<long>(pointsRead) - static_cast<long>(accepted) - read.missing - merged -
                       read.beyondLimitAfterBlocks;
  std::string line = "read " + std::to_string(pointsRead) + ", accepted " + std::to_string(accepted) +
                     ", header lines " + std::to_string(read.headerLines) + ", missing " +
                     std::to_string(read.missing) + ", outside the limits " + std::to_string(outside) +
                     ", beyond the cap " + std::to_string(read.beyondCap + read.beyondLimitAfterBlocks);
  // Shown whenever a block reduction was recorded, even if it merged 0 points.
  if (read.mergedInBlocks) line += ", merged into blocks " + std::to_string(merged);
  return line;
}

}  // namespace kartovan::tools
