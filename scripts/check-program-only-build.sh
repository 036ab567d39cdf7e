#!/usr/bin/env bash
# `make run` in a build folder of its own, configured as if GoogleTest and
# the companion's optional libraries (cairo through pkg-config, GDAL) were
# not installed, with Make as the build tool: the interactive program is
# built and nothing else, and it runs a whole session from piped keys to the
# map in a file.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-program-only
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$build"
cp examples/topo_davis_52.xyz "$work/davis.xyz"

# Title, File Identification, Data Input, Gridding with the defaults, then
# the map to map.out.
keys=" \r$work/davis.grd\r$work/davis.xyz\rDavis\r\r\r \r\r\r\r\r\r y\r$work/map.out\ry\r\r \r"
printf '%b' "$keys" | make --no-print-directory run BUILD="$build" GENERATOR="Unix Makefiles" \
  CMAKE_FLAGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON -DCMAKE_DISABLE_FIND_PACKAGE_GDAL=ON" \
  >"$work/transcript.txt"

fail() {
  echo "FAIL: $*"
  exit 1
}
grep -qxF "Map finished." "$work/transcript.txt" || fail "the run did not reach the end of the map"
[[ $(tail -c 1 "$work/map.out" | od -An -tx1 | tr -d ' ') == 1a ]] || fail "the map file has no end mark"
[[ -x $build/kartovan ]] || fail "no program"
built=$(find "$build" -maxdepth 1 -type f -perm -u+x -printf '%f\n' | sort | tr '\n' ' ')
[[ $built == "kartovan " ]] || fail "make run built more than the program: $built"
echo "PASS: make run built only kartovan, without GoogleTest, cairo or GDAL, and ran a whole session"
