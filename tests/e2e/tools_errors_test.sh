#!/usr/bin/env bash
# What a script relies on from kartovan-tools: exit status 2 for a refused
# command line, 1 for a failed run, 0 only with a complete output file; one
# line on standard error naming the file and what is wrong; an old output
# left as it was by a failed or interrupted run, with no temporary file
# beside it; devices and FIFOs written in place; the progress line only on
# a terminal.
SOURCE=$(realpath "$2")
HERE=$(dirname "$(realpath "$0")")
TOOLS=$(realpath "$3")
source "$HERE/checks.sh"
cd "$WORK" || exit 1
cp "$SOURCE/examples/topo_davis_52.xyz" points.xyz
"$TOOLS" grid points.xyz -o good.grd || { fail "the sample does not grid"; finish; }

# Runs the companion; sets status and errors (standard error).
run() {
  timeout 60 "$TOOLS" "$@" > out.txt 2> errors.txt
  status=$?
  errors=$(cat errors.txt)
}

# expect STATUS "ERROR TEXT" ARGS...: the status and one line of standard
# error holding the text.
expect() {
  local want=$1 text=$2
  shift 2
  run "$@"
  [[ $status == "$want" ]] || fail "$*: status $status, wanted $want ($errors)"
  grep -qF -- "$text" <<< "$errors" || fail "$*: standard error '$errors' lacks '$text'"
  [[ $(wc -l < errors.txt) == 1 ]] || fail "$*: not one line on standard error: '$errors'"
}

no_temporary_files() {
  local left
  left=$(find . -name '.*' -type f | head -3)
  [[ -z $left ]] || fail "$1: temporary files left: $left"
}

# Usage errors: status 2, nothing written.
expect 2 "missing subcommand"
expect 2 "unknown subcommand 'gird'" gird points.xyz -o a.grd
expect 2 "missing operand" grid -o a.grd
expect 2 "extra operand 'more.xyz'" grid points.xyz more.xyz -o a.grd
expect 2 "missing -o FILE" grid points.xyz
expect 2 "unknown option '--sacle'" grid points.xyz -o a.grd --sacle 2
expect 2 "option --limits needs XMIN YMIN XMAX YMAX" grid points.xyz -o a.grd --limits 1 2 3
# Values refused as the dialogue refuses the typed answer.
expect 2 "--v-spacing 'abc': ?Redo from start" grid points.xyz -o a.grd --v-spacing abc
expect 2 "--skip '99999': Overflow" grid points.xyz -o a.grd --skip 99999
expect 2 "--title 'a, b': ?Redo from start" grid points.xyz -o a.grd --title "a, b"
# The dialogue's answer line holds 255 characters: a longer title would not read back.
expect 2 "--title: longer than the 255 characters an answer holds" grid points.xyz -o a.grd \
  --title "$(printf '%0256d' 0)"
expect 2 "--algorithm '4': please choose a number between 1 and 3" grid points.xyz -o a.grd --algorithm 4
expect 2 "--algorithm 'abc': please choose a number between 1 and 3" grid points.xyz -o a.grd --algorithm abc
expect 2 "--order '9': polynomial order must be between 0 and 8" grid points.xyz -o a.grd --algorithm 3 --order 9
expect 2 "--coefficients '1,2,3,4': an order of 1 has 3 coefficients" grid points.xyz -o a.grd --algorithm 3 \
  --order 1 --coefficients 1,2,3,4
expect 2 "--projection 'mercator': Invalid choice--please choose again." grid points.xyz -o a.grd --projection mercator
expect 2 "--skip '61': skip factor cannot be greater than 60" grid points.xyz -o a.grd --skip 61
expect 2 "--scale '-1': the map scale gives -50 rows and -61 columns" grid points.xyz -o a.grd --scale -1
expect 2 "--chars-per-panel '12': characters/panel must be at least 16" map good.grd -o a.map --chars-per-panel 12
[[ -e a.grd || -e a.map ]] && fail "a refused command line wrote its output"

# The input is never the output: the same name, another path, a hard link.
cp points.xyz keep.xyz
ln points.xyz linked.xyz
expect 2 "is the input file itself" grid points.xyz -o points.xyz
expect 2 "is the input file itself" grid points.xyz -o ./linked.xyz
expect 2 "is the input file itself" map good.grd -o "$WORK/good.grd"
cmp -s points.xyz keep.xyz || fail "the input was written over"

# Failed runs: status 1, the file named in the program's own words.
expect 1 "missing.xyz: Control Point file not found" grid missing.xyz -o a.grd
expect 1 "missing.grd: Grid-save file not found" map missing.grd -o a.map
printf '1 2 3\r\n4 5\r\n' > short.xyz
expect 1 "short.xyz: the file ends inside a point (error 62" grid short.xyz -o a.grd
: > empty.xyz
expect 1 "empty.xyz: Input Control Point file empty" grid empty.xyz -o a.grd
expect 1 "points.xyz: Division by zero (error 11" grid points.xyz -o a.grd --scale abc
expect 1 "no/such/folder/a.grd: Grid-save file not found" grid points.xyz -o no/such/folder/a.grd
head -n 40 good.grd > cut.grd
expect 1 "cut.grd: input grid-save file internal error" map cut.grd -o a.map
expect 1 "/dev/full: Disk is full. (error 61" grid points.xyz -o /dev/full
expect 1 "/dev/full: Disk is full. (error 61" map good.grd -o /dev/full --printer
[[ -c /dev/full ]] || fail "/dev/full is no longer a device"
[[ -e a.grd || -e a.map ]] && fail "a failed run left its output"

# A failed run leaves an existing output as it was.
printf 'old grid' > old.grd
expect 1 "Division by zero" grid points.xyz -o old.grd --scale 0
[[ $(cat old.grd) == "old grid" ]] || fail "a failed run replaced the old output"
no_temporary_files "failed runs"

# Devices and FIFOs are written in place, never replaced.
run grid points.xyz -o /dev/null
[[ $status == 0 && -c /dev/null ]] || fail "/dev/null as the output: status $status, $errors"
mkfifo pipe
timeout 20 cat pipe > from-pipe &
run grid points.xyz -o pipe
wait
[[ $status == 0 && -p pipe ]] || fail "a FIFO as the output: status $status, $errors"
cmp -s from-pipe good.grd || fail "the FIFO did not carry the grid-save file"
no_temporary_files "in-place outputs"

# A complete run replaces the old output; --printer writes the set-up first.
run map good.grd -o old.grd --printer
[[ $status == 0 ]] || fail "map --printer: status $status, $errors"
[[ $(head -c 2 old.grd | od -An -tx1 | tr -d ' ') == 1b40 ]] || fail "the printer stream does not begin with ESC @"

# Help and version: status 0, on standard output.
run --help
[[ $status == 0 ]] || fail "--help: status $status"
for word in grid map --title --limits --projection --central-meridian --h-spacing --v-spacing --scale --skip \
  --algorithm --radius --order --coefficients --chars-per-panel --printer "Exit status"; do
  grep -qF -- "$word" out.txt || fail "--help does not list $word"
done
grep -qF -- "--h-spacing H|L" out.txt && grep -F -- "--h-spacing" out.txt | grep -qF "(default: L)" ||
  fail "--help does not give the default of --h-spacing"
run map --help
[[ $status == 0 ]] && grep -qF "Usage: kartovan-tools map GRID -o MAP" out.txt || fail "map --help"
run --version
[[ $status == 0 && $(cat out.txt) == "kartovan-tools 2.0" ]] || fail "--version: $(cat out.txt)"

# The progress line: on a terminal (a pseudo-terminal made by script), never
# into a file, where the run ends with its summary line alone (none with --quiet).
run grid points.xyz -o quiet.grd
[[ $errors == "kartovan-tools grid: points.xyz: read 52, accepted 52, header lines 0, missing 0, outside the limits 0, beyond the cap 0" ]] ||
  fail "a run into a file wrote more than its summary to standard error: $errors"
run grid points.xyz -o quiet.grd --quiet
[[ -z $errors ]] || fail "a quiet run wrote to standard error: $errors"
# The summary counts every way a point is not gridded: a header line, a
# missing value, the limits, the 1000-point cap (one point left unread).
cities=$SOURCE/examples/us_cities_lat_lon_pop_1005.txt
{ echo "lat lon pop"; head -20 "$cities"; echo "40 NA 5"; tail -n +21 "$cities"; } > cities.txt
run grid cities.txt -o cities.grd --limits 25 -125 50 -65 --projection utm --central-meridian -99
[[ $(tail -1 <<< "$errors") == "kartovan-tools grid: cities.txt: read 1005, accepted 1000, header lines 1, missing 1, outside the limits 4, beyond the cap 1" ]] ||
  fail "the summary of the cities: $errors"
# Points --block merges are counted as merged, not as outside the limits;
# its point limit counts those past it as beyond the cap.
summaries=("--block mean 1|read 52, accepted 36, header lines 0, missing 0, outside the limits 0, beyond the cap 0, merged into blocks 16"
           "--block median 1 --limits 0 0 3 3|read 52, accepted 6, header lines 0, missing 0, outside the limits 41, beyond the cap 0, merged into blocks 5"
           "--block mean 0.3 --point-limit 10|read 52, accepted 10, header lines 0, missing 0, outside the limits 0, beyond the cap 42, merged into blocks 0")
for entry in "${summaries[@]}"; do
  read -ra words <<< "${entry%%|*}"
  run grid points.xyz -o blocks.grd "${words[@]}"
  [[ $(grep -v 'only first' <<< "$errors") == "kartovan-tools grid: points.xyz: ${entry#*|}" ]] ||
    fail "the summary with ${entry%%|*}: $errors"
done
script -qec "$TOOLS grid points.xyz -o shown.grd" /dev/null > typescript
grep -qaF "Row 49  of 49 done--time now is" typescript || fail "no progress line on a terminal"
cmp -s shown.grd good.grd || fail "the grid with the progress line differs"

# An interrupted run leaves no partial output and no temporary file.
source "$HERE/large_grid_points.sh"
large_grid_points big.xyz
printf 'old grid' > big.grd
set -m
"$TOOLS" grid big.xyz -o big.grd --scale 1.665 --v-spacing 10 2> big.errors &
pid=$!
stop_at_exit "$pid"
set +m
for ((i = 0; i < 3000; i++)); do
  temporary=$(find . -name '.big.*.grd' -size +1000k | head -1)
  [[ -n $temporary ]] && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.01
done
[[ -n $temporary ]] || fail "no temporary file grew while gridding"
kill -INT "$pid"
wait "$pid"
status=$?
[[ $status == 130 ]] || fail "interrupted run: status $status, $(cat big.errors)"
[[ $(cat big.grd) == "old grid" ]] || fail "the interrupted run replaced the old output"
no_temporary_files "the interrupted run"

finish
