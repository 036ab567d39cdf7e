#!/usr/bin/env bash
# Installs the Debian packages that building and running every test needs,
# those that are missing, and does nothing when all are there. The one list
# for `make test` and CI: a test that needs a package adds it here.
#
# As root it installs with apt-get; with sudo that needs no password, through
# sudo. Where it cannot install, it prints the one command that does and
# fails, so that `make test` stops before building.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config           # the build
  libgtest-dev libgmock-dev                       # unit and scenario tests
  tmux                                            # end-to-end tests in a real terminal
  libcairo2-dev fonts-dejavu-core poppler-utils   # printout previews and their checks
  libgdal-dev gdal-bin                            # GIS formats, and GDAL's programs that read them back
  libgeos-dev                                     # the geometry engine's C interface, for contour bands
  man-db groff-base                               # the installed manual pages rendered by man
)

if ! command -v dpkg >/dev/null || ! command -v apt-get >/dev/null; then
  # The build then says what it does not find.
  echo "not a Debian system: the tests need CMake, a C++20 compiler, Ninja or Make," \
    "GoogleTest with GoogleMock and tmux (Debian: ${packages[*]})" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
((${#missing[@]})) || exit 0

if ((EUID == 0)); then
  run=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  run=(sudo)
else
  echo "The tests need Debian packages that are missing here: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -q
"${run[@]}" apt-get install -y -q "${missing[@]}"
