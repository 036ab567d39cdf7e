/*
 * Keeps a grid's coordinate system in a text file beside it, tied to the grid by its size and
 * checksums of its two ends. writeCrsFile fingerprints the written grid and stores the result with
 * the WKT; readCrsFile takes the fingerprint again and hands out the text only when the two agree,
 * otherwise marking it stale. The layout made by crsFileText and the parsing in readCrsFile have
 * to change together, or existing files turn stale.
 */
#include "tools/crs_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "fields/program_error.h"
#include "platform/output_file.h"
#include "platform/temporary_names.h"
#include "tools/error_report.h"
#include "tools/tool_errors.h"

namespace kartovan::tools {

namespace {

constexpr std::uint64_t kChecksummedBytes = 4096;
constexpr const char* kFirstLine = "kartovan grid-save coordinate system 1";

// FNV-1a, 64 bits: enough to tell two grid-save files apart, not a seal.
std::uint64_t checksum(const std::vector<char>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    // The cast keeps a negative char from being sign-extended into the upper bits, so the checksum
    // is the same whether char is signed or not.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

// Fills the whole buffer or fails. pread may deliver less than asked, so the loop continues from
// what has arrived; an interrupted call is repeated, and an early end of file counts as failure.
// An empty buffer succeeds without reading.
bool readAt(int fd, std::uint64_t offset, std::vector<char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

std::string hex(std::uint64_t value) {
  // Sixteen digits and the terminator. The fixed width lets readCrsFile compare checksums as text.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

}  // namespace

std::string crsFilePathFor(const std::string& grid) { return grid + ".crs"; }

std::optional<GridFingerprint> fingerprintOf(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the check for a regular
  // file then turns it away.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::optional<GridFingerprint> result;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    GridFingerprint f;
    f.size = static_cast<std::uint64_t>(status.st_size);
    // A grid of 10000 bytes is sampled at 0 to 4095 and from 5904 to its end; one of at most 4096
    // bytes is covered whole by both blocks. An empty grid still gets a fingerprint.
    const std::uint64_t length = std::min(f.size, kChecksummedBytes);
    std::vector<char> head(length), tail(length);
    if (readAt(fd, 0, head) && readAt(fd, f.size - length, tail)) {
      f.head = checksum(head);
      f.tail = checksum(tail);
      result = f;
    }
  }
  ::close(fd);
  return result;
}

std::string crsFileText(const GridFingerprint& grid, const std::string& wkt) {
  return std::string(kFirstLine) + "\nsize " + std::to_string(grid.size) + "\nhead " + hex(grid.head) + "\ntail " +
         hex(grid.tail) + "\n" + wkt + "\n";
}

CrsFileReading readCrsFile(const std::string& grid) {
  CrsFileReading reading;
  std::ifstream file(crsFilePathFor(grid), std::ios::binary);
  if (!file) return reading;
  reading.present = true;
  std::stringstream text;
  text << file.rdbuf();
  std::string first, sizeWord, headWord, tailWord, headText, tailText;
  std::uint64_t size = 0;
  std::getline(text, first);
  text >> sizeWord >> size >> headWord >> headText >> tailWord >> tailText;
  // Drops the line break that >> leaves after the tail checksum. The rest is taken raw, because
  // the WKT may contain blanks and line breaks.
  text.ignore(1);
  std::string wkt((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
  while (!wkt.empty() && (wkt.back() == '\n' || wkt.back() == '\r')) wkt.pop_back();
  const std::optional<GridFingerprint> actual = fingerprintOf(grid);
  // A malformed header, an unreadable grid or an empty WKT counts as a mismatch too, so each of
  // them ends as stale.
  const bool matches = first == kFirstLine && sizeWord == "size" && headWord == "head" && tailWord == "tail" &&
                       actual && actual->size == size && hex(actual->head) == headText &&
                       hex(actual->tail) == tailText && !wkt.empty();
  if (matches) {
    reading.wkt = wkt;
  } else {
    reading.stale = true;
  }
  return reading;
}

std::string coordinateSystemOfGrid(const std::string& grid, std::ostream& warnings, std::string_view who) {
  // A missing CRS file gives no warning; only a stale one does.
  const CrsFileReading reading = readCrsFile(grid);
  if (reading.stale) {
    warnings << who << ": " << crsFilePathFor(grid) << " was written for another grid-save file (" << grid
             << " has been written since): the grid is taken to have no coordinate system\n";
  }
  return reading.wkt;
}

void refuseCrsFileNameTooLong(const std::string& grid) {
  // A grid written in place (to a FIFO, a device) has no CRS file.
  std::error_code error;
  // The overload with an error code does not throw, and a grid that does not exist yet goes on to
  // the length check.
  const std::filesystem::file_status status = std::filesystem::status(grid, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return;
  const std::filesystem::path path(crsFilePathFor(grid));
  const std::string folder = path.parent_path().empty() ? "." : path.parent_path().string();
  const std::size_t longest = longestNameIn(folder);
  // The bytes added by the suffix, 4 for ".crs": where names may have 255 bytes, the message
  // allows the grid 251.
  const std::size_t extra = path.filename().string().size() - std::filesystem::path(grid).filename().string().size();
  if (path.filename().string().size() > longest) {
    throw RunFailure("cannot write " + grid + ": a grid with a coordinate system may have a name of at most " +
                     std::to_string(longest - extra) + " bytes here, for the CRS file beside it");
  }
}

void writeCrsFile(const std::string& grid, const std::string& written, const std::string& wkt) {
  const std::string path = crsFilePathFor(grid);
  // The fingerprint is read from `written`, where the grid's bytes are at this point, while the
  // CRS file is named after `grid`.
  const std::optional<GridFingerprint> fingerprint = fingerprintOf(written);
  if (!fingerprint) throw RunFailure(grid + ": cannot read the grid-save file back to identify it in " + path);
  try {
    OutputFile file(path);
    file.write(crsFileText(*fingerprint, wkt));
    file.commit();
  } catch (const ProgramError& error) {
    // Converted so that the message names the CRS file; a ProgramError would be reported with the
    // command's own input or output path.
    throw RunFailure(path + ": " + describeProgramError(error));
  }
}

void removeCrsFile(const std::string& grid) {
  const std::string path = crsFilePathFor(grid);
  // A name too long for the folder names no file: a grid-save file of the
  // longest name has no CRS file to remove.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENAMETOOLONG) {
    throw RunFailure(path + ": cannot remove the coordinate system of the grid written before: " +
                     std::strerror(errno));
  }
}

}  // namespace kartovan::tools
