// The coordinate system of a grid-save file, whose own format has no room
// for one: WKT in a file of the grid-save file's name plus ".crs" (davis.grd
// gives davis.grd.crs), written before the grid-save file is renamed into
// place. The file records what identifies the grid-save file it was written
// for (its size and a checksum of its first and last 4 KiB, which hold the
// header and the last rows' values), so that a grid-save file written again
// since, by the dialogue or by another run, is known not to be in it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace kartovan::tools {

std::string crsFilePathFor(const std::string& grid);

struct GridFingerprint {
  std::uint64_t size = 0;
  std::uint64_t head = 0;  // checksum of the first 4 KiB (or less)
  std::uint64_t tail = 0;  // checksum of the last 4 KiB (or less)

  bool operator==(const GridFingerprint&) const = default;
};

// Nothing when the file cannot be read.
std::optional<GridFingerprint> fingerprintOf(const std::string& path);

// The CRS file's text for a grid-save file of this fingerprint.
std::string crsFileText(const GridFingerprint& grid, const std::string& wkt);

struct CrsFileReading {
  bool present = false;  // a CRS file exists beside the grid
  bool stale = false;    // it was written for other grid-save bytes, or is damaged
  std::string wkt;       // the coordinate system, when present and not stale
};

// The CRS file of the grid-save file at `grid`, judged against its bytes.
CrsFileReading readCrsFile(const std::string& grid);

// The coordinate system of `grid` from its CRS file as WKT; empty when it
// has none, or a stale one, which `warnings` hears of in one line that
// begins with `who` ("kartovan-tools export").
std::string coordinateSystemOfGrid(const std::string& grid, std::ostream& warnings, std::string_view who);

// A RunFailure, before any work, when the CRS file's name for `grid` is
// longer than its folder takes (none for a grid written in place).
void refuseCrsFileNameTooLong(const std::string& grid);

// Writes the CRS file of `grid` for the bytes now at `written` (the grid-save
// file's temporary), complete or not at all. A RunFailure when it cannot.
void writeCrsFile(const std::string& grid, const std::string& written, const std::string& wkt);

// Removes the CRS file of `grid`, if there is one. A RunFailure when it stays.
void removeCrsFile(const std::string& grid);

}  // namespace kartovan::tools
