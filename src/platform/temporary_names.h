// The names of the hidden temporaries an output is written under beside
// its target, and the removal of those a killed run left behind. A file
// ".STEM.kartovan-XXXXXX.EXT" for "STEM.EXT" (the stem cut short when the
// name would pass the folder's longest name), a folder
// ".kartovan-dataset-XXXXXX" for a dataset of several files; XXXXXX is six
// letters or digits. The program's name in both keeps a user's own hidden
// files (".davis.backup.grd") out of the pattern.
#pragma once

#include <cstddef>
#include <string>

namespace kartovan {

// The mkdtemp pattern of a dataset folder, to put after its folder.
inline constexpr const char* kDatasetFolderPattern = ".kartovan-dataset-XXXXXX";

struct TemporaryName {
  std::string pattern;    // for mkstemps: ".STEM.kartovan-XXXXXX.EXT"
  std::string extension;  // ".EXT", kept for writers that choose a format by it; may be empty
};

// The longest file name `folder` takes.
std::size_t longestNameIn(const std::string& folder);

// The temporary's pattern for the file `name`, no longer than `longest` bytes.
TemporaryName temporaryNameFor(const std::string& name, std::size_t longest);

// Whether `entry` is a name temporaryNameFor gives for `name` in a folder
// whose names may be `longest` bytes, or a dataset folder of the pattern
// kDatasetFolderPattern.
bool isTemporaryNameOf(const std::string& entry, const std::string& name, std::size_t longest);

// Seconds after which a temporary is left over: no run takes that long.
inline constexpr long kLeftoverAgeSeconds = 24L * 60 * 60;

// Removes from `folder` the temporaries of `name` (and dataset folders)
// that this user owns and that were last changed more than a day ago: what
// a run killed before it could clean up left there. A dataset folder goes
// only when it is as mkdtemp made it (mode 0700) and holds files alone.
// Failures are ignored.
void removeLeftoverTemporaries(const std::string& folder, const std::string& name);
// The same for the dataset folders alone: those of datasets written in
// place, in the system's temporary folder, which holds other programs'
// files too.
void removeLeftoverDatasetFolders(const std::string& folder);

}  // namespace kartovan
