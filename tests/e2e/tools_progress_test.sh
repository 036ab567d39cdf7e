#!/usr/bin/env bash
# The companion's progress of reading a large point source: on a terminal
# (a pseudo-terminal made by script) one line of ticks, from 0 to
# "100 - done.", before the gridding's progress line; nothing on a pipe or
# into a file, where standard error holds the summary line alone and the
# grid is the same; none for a small source; a reading that fails ends the
# line of ticks, so its message starts a line of its own. The block
# reduction of a million points or more shows a line of its own after the
# reading's.
SOURCE=$(realpath "$2")
TOOLS=$(realpath "$3")
source "$SOURCE/tests/e2e/checks.sh"
cd "$WORK" || exit 1

TICKS="0...10...20...30...40...50...60...70...80...90...100 - done."
# 80 000 points, past the 1 MiB from which the reading shows its progress.
awk 'BEGIN { s = 11; for (i = 0; i < 80000; i++) {
  s = (s * 16807) % 2147483647; x = s / 2147483647 * 999
  s = (s * 16807) % 2147483647; y = s / 2147483647 * 999
  printf "%.4f %.4f %.4f\n", x, y, (x + y) % 97 } }' > big.xyz
head -50 big.xyz > small.xyz
{ cat big.xyz; echo "1e999 1 1"; } > damaged.xyz
GRID=(--point-limit none --max-points 12 --radius 30)

# on_terminal NAME ARGS...: runs the companion on a pseudo-terminal; its
# standard error and output, carriage returns taken out, go to NAME.tty.
on_terminal() {
  local name=$1
  shift
  timeout 120 script -qec "$(printf '%q ' "$TOOLS" "$@")" /dev/null < /dev/null | tr -d '\r' > "$name.tty"
}
# piped NAME ARGS...: standard error into a pipe, then into NAME.pipe.
piped() {
  local name=$1
  shift
  timeout 120 "$TOOLS" "$@" 2>&1 > /dev/null | cat > "$name.pipe"
}
ticks_lines() { grep -caF -- "0..." "$1"; }

begin "a control point file"
on_terminal big grid big.xyz -o terminal.grd "${GRID[@]}"
[[ $(ticks_lines big.tty) == 1 ]] || fail "not one line of ticks on the terminal"
[[ $(grep -a -- "0\.\.\." big.tty) == "$TICKS" ]] || fail "the ticks: $(grep -a -- "0\.\.\." big.tty)"
ticks_at=$(grep -naF -- "$TICKS" big.tty | cut -d: -f1)
row_at=$(grep -naF "Row 1  of" big.tty | head -1 | cut -d: -f1)
[[ -n $ticks_at && -n $row_at ]] && ((ticks_at <= row_at)) ||
  fail "the ticks do not come before the gridding's line (lines $ticks_at, $row_at)"
grep -qaF "kartovan-tools grid: big.xyz: read 80000, accepted 80000," big.tty || fail "no summary line on the terminal"
piped big grid big.xyz -o piped.grd "${GRID[@]}"
[[ $(cat big.pipe) == "kartovan-tools grid: big.xyz: read 80000, accepted 80000, header lines 0, missing 0, outside the limits 0, beyond the cap 0" ]] ||
  fail "a pipe received more than the summary: $(head -c 300 big.pipe)"
"$TOOLS" grid big.xyz -o file.grd "${GRID[@]}" --quiet 2> big.file
[[ ! -s big.file ]] || fail "a file received progress: $(head -c 300 big.file)"
cmp -s terminal.grd piped.grd && cmp -s terminal.grd file.grd || fail "the grids differ with the progress shown"
end_row

begin "a small source shows no ticks"
on_terminal small grid small.xyz -o small.grd
grep -qaF "Row 1  of" small.tty || fail "no gridding line on the terminal"
[[ $(ticks_lines small.tty) == 0 ]] || fail "ticks for 50 points: $(grep -a -- "0\.\.\." small.tty)"
end_row

begin "a reading that fails ends the line of ticks"
on_terminal damaged grid damaged.xyz -o damaged.grd "${GRID[@]}"
[[ $(grep -a -- "0\.\.\." damaged.tty) == "0..."* && $(grep -a -- "0\.\.\." damaged.tty) != "$TICKS" ]] ||
  fail "not an unfinished line of ticks: $(grep -a -- "0\.\.\." damaged.tty)"
grep -qa "^kartovan-tools grid: damaged.xyz: Overflow (error 6" damaged.tty ||
  fail "the error does not start a line: $(tail -c 300 damaged.tty)"
[[ ! -e damaged.grd ]] || fail "a failed reading left a grid"
end_row

begin "the block reduction of a million points"
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "%d %d 1\n", i % 1000, int(i / 1000) }' > million.xyz
on_terminal million grid million.xyz -o million.grd --point-limit none --block mean 2 --radius 3 --scale 1000
[[ $(grep -ac -- "^$TICKS\$" million.tty) == 2 ]] || fail "not two lines of ticks: $(head -c 300 million.tty)"
grep -qaF "kartovan-tools grid: million.xyz: read 1000000, accepted 250000," million.tty || fail "not reduced: $(tail -c 300 million.tty)"
piped million grid million.xyz -o million.piped.grd --point-limit none --block mean 2 --radius 3 --scale 1000
! grep -qaF -- "0..." million.pipe || fail "ticks into a pipe: $(head -c 300 million.pipe)"
cmp -s million.grd million.piped.grd || fail "the grids differ with the progress shown"
end_row

# The GIS sources: a GeoPackage knows its count, a CSV's is estimated from its size.
if ! command -v ogr2ogr > /dev/null; then
  skip_row "GIS sources" "no ogr2ogr here"
else
  { echo "x,y,z"; tr ' ' ',' < big.xyz; } > big.csv
  ogr2ogr -f GPKG big.gpkg big.csv -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo Z_POSSIBLE_NAMES=z 2> ogr.errors
  for source in big.csv big.gpkg; do
    begin "GIS source $source"
    piped "$source" grid "$source" -o "$source.piped.grd" "${GRID[@]}"
    if grep -qF "needs GDAL" "$source.pipe"; then
      skip_row "$row" "kartovan-tools built without GDAL"
      row=""
      continue
    fi
    on_terminal "$source" grid "$source" -o "$source.grd" "${GRID[@]}"
    [[ $(grep -a -- "0\.\.\." "$source.tty") == "$TICKS" ]] || fail "the ticks: $(head -c 300 "$source.tty")"
    ! grep -qaF -- "0..." "$source.pipe" || fail "ticks into a pipe: $(head -c 300 "$source.pipe")"
    cmp -s "$source.grd" "$source.piped.grd" || fail "the grids differ with the progress shown"
    end_row
  done
fi
finish
