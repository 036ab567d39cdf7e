#include "platform/temporary_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace kartovan {

namespace {

constexpr std::string_view kRandomPart = "XXXXXX";
constexpr std::string_view kFileMarker = "kartovan-";
constexpr std::string_view kDatasetFolderPrefix = ".kartovan-dataset-";

bool isRandomPart(std::string_view text) {
  if (text.size() != kRandomPart.size()) return false;
  for (const char c : text) {
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

// Whether the folder at `path` looks as a dataset folder of a killed run
// does: made by mkdtemp (owner-only, mode 0700) and holding the files of
// one dataset, no folder. A user's own folder of that name (say one
// anyone may read) is kept.
bool isLeftoverDatasetFolder(const std::string& path, const struct stat& status) {
  if ((status.st_mode & 07777) != 0700) return false;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->is_regular_file(error) || entry->is_symlink(error)) return false;
  }
  return !error;
}

}  // namespace

std::size_t longestNameIn(const std::string& folder) {
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

TemporaryName temporaryNameFor(const std::string& name, std::size_t longest) {
  const std::size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  // "." + "." + kartovan-XXXXXX around the stem; an extension that leaves
  // no room for any of the stem is dropped.
  const std::size_t fixed = 2 + kFileMarker.size() + kRandomPart.size();
  if (fixed + extension.size() >= longest) extension.clear();
  std::string stem = name.substr(0, name.size() - extension.size());
  if (fixed + stem.size() + extension.size() > longest) stem.resize(longest - fixed - extension.size());
  return {"." + stem + "." + std::string(kFileMarker) + std::string(kRandomPart) + extension, extension};
}

bool isTemporaryNameOf(const std::string& entry, const std::string& name, std::size_t longest) {
  if (entry.starts_with(kDatasetFolderPrefix)) {
    return isRandomPart(std::string_view(entry).substr(kDatasetFolderPrefix.size()));
  }
  const std::string pattern = temporaryNameFor(name, longest).pattern;
  const std::size_t at = pattern.find(kRandomPart);
  if (entry.size() != pattern.size() || entry.compare(0, at, pattern, 0, at) != 0) return false;
  const std::size_t after = at + kRandomPart.size();
  return entry.compare(after, std::string::npos, pattern, after, std::string::npos) == 0 &&
         isRandomPart(std::string_view(entry).substr(at, kRandomPart.size()));
}

namespace {

// Removes from `folder` this user's leftovers more than a day old: dataset
// folders, and with `name` the file temporaries of that output.
void removeLeftoversIn(const std::string& folder, const std::string* name) {
  const std::size_t longest = longestNameIn(folder);
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return;
  const std::time_t before = std::time(nullptr) - kLeftoverAgeSeconds;
  for (const dirent* entry; (entry = ::readdir(entries)) != nullptr;) {
    const std::string entryName = entry->d_name;
    const bool datasetFolder = entryName.starts_with(kDatasetFolderPrefix);
    if (entryName.empty() || entryName[0] != '.' || (name == nullptr && !datasetFolder) ||
        !isTemporaryNameOf(entryName, name != nullptr ? *name : std::string(), longest)) {
      continue;
    }
    struct stat status {};
    if (::fstatat(::dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (status.st_uid != ::geteuid() || status.st_mtime >= before) continue;
    const std::string path = folder + "/" + entryName;
    std::error_code ignored;
    if (S_ISREG(status.st_mode) && !datasetFolder) {
      ::unlink(path.c_str());
    } else if (S_ISDIR(status.st_mode) && datasetFolder && isLeftoverDatasetFolder(path, status)) {
      std::filesystem::remove_all(path, ignored);
    }
  }
  ::closedir(entries);
}

}  // namespace

void removeLeftoverTemporaries(const std::string& folder, const std::string& name) { removeLeftoversIn(folder, &name); }

void removeLeftoverDatasetFolders(const std::string& folder) { removeLeftoversIn(folder, nullptr); }

}  // namespace kartovan
