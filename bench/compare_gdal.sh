#!/usr/bin/env bash
# This program against gdal_grid's inverse distance to a power, and its
# contouring against its gridding, all as ratios measured in one run:
#
# - gridding the same seeded random points onto the same nodes (1000 x 1000
#   and 2000 x 2000), power 2 (algorithm 2) and power 1 (algorithm 1), with
#   every processor, on two cores and on one core (both programs confined by
#   taskset, gdal_grid with GDAL_NUM_THREADS=ALL_CPUS); ratio = gdal_grid's
#   wall time over this program's. This program is given a search radius
#   that holds every point (twice the side), so every point enters every
#   node; gdal_grid does the same job two ways, each timed and named in the
#   table: with that radius ("radius", its general path, which searches for
#   the points within the radius of each node) and with none ("no radius",
#   its path without a search, where for power 2 it uses a vectorised
#   kernel with an approximate reciprocal);
# - contouring the last grid to a text file with 80 characters a panel
#   (31 panels for 2000 columns) against gridding it with every processor;
# - the last grid again, both programs writing over their output of the run
#   before (every other run writes new files);
# - a default map: the sample data gridded with every default, then drawn
#   to a text file (the whole contouring run).
# - with kartovan-tools beside the binary: its contour bands of the last grid
#   against gdal_contour -p on the same nodes and levels, and its start-up
#   (--version) against /bin/true's.
#
# This program is the real binary driven by piped keystrokes; its times run
# from the first key to the end of the process. Node values are compared
# with gdal_grid's once per grid and power (every processor): nodes closer
# to a control point than the coincidence distance differ by design (this
# program takes that point's value there, gdal_grid averages).
#
#   bench/compare_gdal.sh [path/to/kartovan]
#
# Environment: SIDES (default "1000 2000"), POINTS (1000), CORES (the
# processor lists for taskset, default "all 0,1 0"), REPEATS (1; more runs
# of every measurement give each ratio's range), GDAL_PATHS (the ways
# gdal_grid is run, default "none radius"; the general path takes minutes
# on one core at 2000 x 2000), POINT_AXIS (yes; "no" leaves out the points
# axis of compare_gdal_points.sh, run last). Installs Debian's gdal-bin when
# gdal_grid is missing.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/bench/gdal_points_layer.sh"
BINARY=$(realpath "${1:-$ROOT/build/kartovan}")
SIDES=${SIDES:-1000 2000}
POINTS=${POINTS:-1000}
CORES=${CORES:-all 0,1 0}
REPEATS=${REPEATS:-1}
GDAL_PATHS=${GDAL_PATHS:-none radius}
SEED=20240613

[[ -x $BINARY ]] || { echo "no program at $BINARY: build it first (make build)" >&2; exit 1; }

if ! command -v gdal_grid > /dev/null; then
  echo "gdal_grid is missing: installing Debian's gdal-bin"
  sudo=""
  [[ $(id -u) == 0 ]] || sudo=sudo
  $sudo apt-get install -y gdal-bin > /dev/null || { $sudo apt-get update > /dev/null && $sudo apt-get install -y gdal-bin > /dev/null; }
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

now() { date +%s.%N; }
# Before each timed run: its output files $@ are removed, so that every run
# writes new files as a first run does (writing over the 55 MB grid-save
# file of the run before costs the file system its truncation at the open
# and, on ext4, a flush of the replaced file at the close: measured apart
# at the end), and the dirty pages of earlier runs (grid-save files, GDAL's
# rasters and listings) go to disk, so that no run pays for another's
# writeback.
settle() { rm -f "$@"; sync; }
elapsed() { echo "$2 - $1" | bc; }
# The command prefix that confines a run to the processors of $1.
confine() { [[ $1 == all ]] && echo "" || echo "taskset -c $1"; }
describe() { [[ $1 == all ]] && echo "all $(nproc)" || echo "cpu $1"; }

# The points of a side: X and Y in [0, side - 1], Z in [0, 100), from the
# Park-Miller generator (exact in any awk), as a control point file and as a
# CSV that GDAL reads through a virtual layer. The first two points take
# corners of the extent, so that both increments are exactly 1: this
# program's nodes, placed by repeated single-precision addition, then lie
# exactly where gdal_grid puts its pixel centres.
make_points() {
  local side=$1
  awk -v seed=$SEED -v n="$POINTS" -v side="$side" 'BEGIN {
    s = seed
    for (i = 0; i < n; i++) {
      s = (s * 16807) % 2147483647; x = s / 2147483647 * (side - 1)
      s = (s * 16807) % 2147483647; y = s / 2147483647 * (side - 1)
      s = (s * 16807) % 2147483647; z = s / 2147483647 * 100
      if (i == 0) { x = 0; y = side - 1 }
      if (i == 1) { x = side - 1; y = 0 }
      printf "%.3f %.3f %.3f\r\n", x, y, z
    }
  }' > points.xyz
  write_gdal_points_layer
  # A typed scale that gives `side` columns at 10 characters per inch, and a
  # vertical spacing that gives `side` rows at that scale.
  read -r SCALE SPACING < <(awk -v n="$side" '
    NR == 1 { x0 = x1 = $1; y0 = y1 = $2 }
    { if ($1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if ($2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
    END { scale = (x1 - x0) * 10 / n; printf "%.7g %.7g\n", scale, n * scale / (y1 - y0) }' points.xyz)
}

# Grids points.xyz into GRID.GRD with algorithm $1 on processors $2; prints
# the wall time. With $3 = over, GRID.GRD is left to be written over.
grid_ours() {
  local algorithm=$1 cores=$2 replace=${3:-}
  # Title key; no existing grid-save file; its name; the control point file;
  # the title; no limits; no conversion; the summary key; horizontal spacing
  # L; vertical spacing; scale; skip factor 1; the algorithm; not the
  # default radius but one that holds every point (the extent's diagonal is
  # below twice its side); the disk-pause key; no contour map.
  local keys=" n\rGRID.GRD\rpoints.xyz\rCompared with GDAL\r\r\r\r\r$SPACING\r$SCALE\r\r$algorithm\rn\r$((2 * side))\r\rn\r"
  local start end
  if [[ $replace == over ]]; then settle; else settle GRID.GRD; fi
  start=$(now)
  printf "$keys" | $(confine "$cores") "$BINARY" > transcript.txt 2> errors.txt ||
    { echo "the program failed:" >&2; cat errors.txt >&2; exit 1; }
  end=$(now)
  grep -q "Gridding operation complete" transcript.txt || { echo "no completed gridding in the transcript" >&2; exit 1; }
  elapsed "$start" "$end"
}

# Draws the map of grid-save file $1 into MAP.TXT with 80 characters a
# panel; prints the wall time.
contour_ours() {
  local start end
  settle MAP.TXT
  start=$(now)
  # Title key; an existing grid-save file; its name; the map file; it is
  # right; the default characters a panel; the key that starts the map.
  printf ' y\r%s\rMAP.TXT\ry\r\r ' "$1" | "$BINARY" > transcript.txt 2> errors.txt ||
    { echo "the program failed:" >&2; cat errors.txt >&2; exit 1; }
  end=$(now)
  grep -q "Map finished." transcript.txt || { echo "no finished map in the transcript" >&2; exit 1; }
  elapsed "$start" "$end"
}

# The extent, rows, columns and radius of GRID.GRD.
read_header() {
  local header
  header=$(sed -n 2p GRID.GRD | tr -d '\r')
  IFS=, read -r XMIN XMAX YMIN YMAX _ _ _ _ _ _ _ _ _ ROWS _ COLUMNS _ _ RADIUS _ <<< "$header"
}

# Grids points.csv into gdal.tif with power $1 on processors $2, over the
# nodes of GRID.GRD, with the radius of GRID.GRD ($5 = radius) or none ($5 =
# none); prints the wall time. With $4 = over, gdal.tif is left to be
# written over.
grid_gdal() {
  local power=$1 cores=$2 side=$3 replace=${4:-} path=${5:-radius}
  local search=":radius1=$RADIUS:radius2=$RADIUS"
  [[ $path == none ]] && search=""
  # GDAL places pixel centres half a cell inside its extent.
  local tx0 tx1 ty0 ty1
  read -r tx0 tx1 ty0 ty1 < <(awk -v a="$XMIN" -v b="$XMAX" -v c="$YMIN" -v d="$YMAX" -v n="$side" 'BEGIN {
    dx = (b - a) / (n - 1); dy = (d - c) / (n - 1)
    printf "%.10g %.10g %.10g %.10g\n", a - dx / 2, b + dx / 2, c - dy / 2, d + dy / 2 }')
  local start end
  if [[ $replace == over ]]; then settle; else settle gdal.tif; fi
  start=$(now)
  $(confine "$cores") gdal_grid --config GDAL_NUM_THREADS ALL_CPUS -q \
    -a "invdist:power=$power:smoothing=0$search:max_points=0:min_points=1:nodata=1e32" \
    -ot Float32 -txe "$tx0" "$tx1" -tye "$ty0" "$ty1" -outsize "$side" "$side" \
    -zfield z -l points points.vrt gdal.tif
  end=$(now)
  elapsed "$start" "$end"
}

# Node by node, GRID.GRD against gdal.tif: both list the nodes row by row
# from the top, left to right, so the two streams are read side by side
# (memory stays flat); each GDAL pixel centre is checked to be the node of
# that position. Prints: total agreeing differing single-count mismatched.
agreement() {
  local side=$1
  gdal_translate -q -of XYZ -co SIGNIFICANT_DIGITS=9 gdal.tif gdal.xyz
  tr -d '\r\032' < GRID.GRD | tail -n +3 > ours.txt
  awk -v a="$XMIN" -v b="$XMAX" -v c="$YMIN" -v d="$YMAX" -v n="$side" '
    BEGIN { dx = (b - a) / (n - 1); dy = (d - c) / (n - 1) }
    {
      if ((getline line < "ours.txt") <= 0) { mismatched++; next }
      split(line, f, ","); ours = f[1] + 0; count = f[2] + 0
      col = int(($1 - a) / dx + 0.5); row = int((d - $2) / dy + 0.5)
      if (row * n + col != NR - 1) { mismatched++; next }
      total++; theirs = $3 + 0
      if (count == 0 || theirs >= 1e31) { if (count == 0 && theirs >= 1e31) agree++; else differ++; next }
      scale = ours < 0 ? -ours : ours; t = theirs < 0 ? -theirs : theirs; if (t > scale) scale = t
      diff = ours - theirs; if (diff < 0) diff = -diff
      if (diff <= 1e-4 * scale) agree++; else { differ++; if (count == 1) single++ }
    }
    END { printf "%d %d %d %d %d\n", total, agree, differ, single, mismatched }' gdal.xyz
  rm -f gdal.xyz ours.txt
}

# "min" or "min-max" of the numbers on stdin, with $1 decimals.
spread() {
  sort -g | awk -v p="$1" 'NR == 1 { lo = $1 } { hi = $1 } END {
    if (lo == hi) printf "%.*f", p, lo; else printf "%.*f-%.*f", p, lo, p, hi }'
}

echo "Machine: $(nproc) processors ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$POINTS points, $REPEATS run(s) of every measurement; ratio = gdal_grid's time / this program's"
echo
header="$(printf '%-11s %-9s %-6s %-15s' "grid" "cores" "power" "this program s")"
for path in $GDAL_PATHS; do
  label="gdal_grid, $([[ $path == none ]] && echo "no radius" || echo "radius")"
  header+="$(printf ' | %-22s %-8s' "$label s" "ratio")"
done
echo "$header"

AGREEMENT=()
for side in $SIDES; do
  make_points "$side"
  for cores in $CORES; do
    for power in 2 1; do
      ours_times=()
      declare -A gdal_times=() ratios=()
      for ((run = 1; run <= REPEATS; run++)); do
        ours=$(grid_ours "$power" "$cores")
        read_header
        [[ $ROWS == "$side" && $COLUMNS == "$side" ]] ||
          { echo "the grid has $ROWS rows and $COLUMNS columns, not $side" >&2; exit 1; }
        ours_times+=("$ours")
        for path in $GDAL_PATHS; do
          theirs=$(grid_gdal "$power" "$cores" "$side" "" "$path")
          gdal_times[$path]+="$theirs "
          ratios[$path]+="$(echo "$theirs / $ours" | bc -l) "
          if [[ $cores == all && $run == 1 ]]; then
            read -r total agree differ single mismatched < <(agreement "$side")
            AGREEMENT+=("$side x $side, power $power, gdal_grid with $([[ $path == none ]] && echo "no radius" || echo "the radius"): $agree of $total nodes agree within 1e-4 relative ($differ differ, $single of them with node count 1, a coincident control point; $mismatched positions unmatched)")
          fi
        done
      done
      line="$(printf '%-11s %-9s %-6s %-15s' "$side x $side" "$(describe "$cores")" "$power" \
        "$(printf '%s\n' "${ours_times[@]}" | spread 3)")"
      for path in $GDAL_PATHS; do
        line+="$(printf ' | %-22s %-8s' "$(tr ' ' '\n' <<< "${gdal_times[$path]}" | grep . | spread 2)" \
          "$(tr ' ' '\n' <<< "${ratios[$path]}" | grep . | spread 2) x")"
      done
      echo "$line"
      unset gdal_times ratios
    done
  done
done
echo
printf '%s\n' "${AGREEMENT[@]}"
echo

# Contouring the last grid (power 2) against gridding it.
contour_times=() ratios=()
for ((run = 1; run <= REPEATS; run++)); do
  grid=$(grid_ours 2 all)
  contour=$(contour_ours GRID.GRD)
  contour_times+=("$contour")
  ratios+=("$(echo "$contour / $grid" | bc -l)")
done
panels=$(grep -c "^ PANEL" MAP.TXT)
echo "Contouring $side x $side to a text file in $panels panels: $(printf '%s\n' "${contour_times[@]}" | spread 3) s;" \
  "contouring / gridding the same grid (all processors, power 2, measured alongside): $(printf '%s\n' "${ratios[@]}" | spread 2) x"

# The last grid again with every processor, power 2, each program writing
# over its own output of the run before.
over_ours=() over_gdal=() ratios=()
for ((run = 1; run <= REPEATS; run++)); do
  ours=$(grid_ours 2 all over)
  theirs=$(grid_gdal 2 all "$side" over "${GDAL_PATHS%% *}")
  over_ours+=("$ours") over_gdal+=("$theirs")
  ratios+=("$(echo "$theirs / $ours" | bc -l)")
done
echo "Writing over the previous run's output ($side x $side, all processors, power 2, gdal_grid with $([[ ${GDAL_PATHS%% *} == none ]] && echo "no radius" || echo "the radius")): this program" \
  "$(printf '%s\n' "${over_ours[@]}" | spread 3) s, gdal_grid $(printf '%s\n' "${over_gdal[@]}" | spread 2) s," \
  "ratio $(printf '%s\n' "${ratios[@]}" | spread 1) x"

# The default map: the sample data with every default of the dialogue.
cp "$ROOT/examples/topo_davis_52.xyz" .
printf ' n\rDEFAULT.GRD\rtopo_davis_52.xyz\rDavis\r\r\r\r\r\r\r\r\r\r\rn\r' | "$BINARY" > transcript.txt 2> errors.txt
default_times=()
for ((run = 1; run <= REPEATS; run++)); do default_times+=("$(echo "$(contour_ours DEFAULT.GRD) * 1000" | bc -l)"); done
read_default=$(sed -n 2p DEFAULT.GRD | tr -d '\r' | cut -d, -f14,16 | tr , ' ')
echo "Default map ($(cut -d' ' -f2 <<< "$read_default") columns x $(cut -d' ' -f1 <<< "$read_default") rows of the sample data) to a text file," \
  "the whole run: $(printf '%s\n' "${default_times[@]}" | spread 1) ms"

# The companion beside the binary, when it is there: contour bands of the
# last grid against gdal_contour -p on the same nodes (the raster export
# writes) and the same levels, each writing a new GeoPackage; and the
# start-up of kartovan-tools --version against /bin/true's.
TOOLS=$(dirname "$BINARY")/kartovan-tools
if [[ -x $TOOLS ]] && command -v gdal_contour > /dev/null; then
  "$TOOLS" export GRID.GRD -o grid.tif
  "$TOOLS" contours GRID.GRD -o levels.gpkg --bands
  levels=$(ogrinfo -q -dialect sqlite -sql "select group_concat(level_min, ' ') from bands" levels.gpkg |
    sed -n 's/.*= //p' | cut -d' ' -f2-)
  ours_times=() gdal_times=() ratios=()
  for ((run = 1; run <= REPEATS; run++)); do
    settle bands.gpkg
    start=$(now)
    "$TOOLS" contours GRID.GRD -o bands.gpkg --bands
    ours=$(elapsed "$start" "$(now)")
    settle gdal_bands.gpkg
    start=$(now)
    # shellcheck disable=SC2086  # the levels are separate words
    gdal_contour -q -p -amin level_min -amax level_max -fl $levels grid.tif gdal_bands.gpkg
    theirs=$(elapsed "$start" "$(now)")
    ours_times+=("$ours") gdal_times+=("$theirs")
    ratios+=("$(echo "$theirs / $ours" | bc -l)")
  done
  echo "Contour bands of the last grid ($(wc -w <<< "$levels") levels) to a GeoPackage: kartovan-tools contours --bands" \
    "$(printf '%s\n' "${ours_times[@]}" | spread 2) s, gdal_contour -p $(printf '%s\n' "${gdal_times[@]}" | spread 2) s," \
    "ratio $(printf '%s\n' "${ratios[@]}" | spread 2) x"

  # 20 starts of each, in turn, timed by the shell's own clock (no process
  # of its own, as date would add); the medians.
  tools_starts=() true_starts=()
  for ((run = 1; run <= 20; run++)); do
    start=$EPOCHREALTIME; "$TOOLS" --version > /dev/null; tools_starts+=("$(elapsed "$start" "$EPOCHREALTIME")")
    start=$EPOCHREALTIME; /bin/true; true_starts+=("$(elapsed "$start" "$EPOCHREALTIME")")
  done
  median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", v[int((NR + 1) / 2)] }'; }
  tools_median=$(printf '%s\n' "${tools_starts[@]}" | median)
  true_median=$(printf '%s\n' "${true_starts[@]}" | median)
  echo "Start-up, median of 20: kartovan-tools --version $tools_median s, /bin/true $true_median s," \
    "ratio $(echo "$tools_median / $true_median" | bc -l | xargs printf '%.2f') x"
fi

# The points axis: 1e4 to 1e7 points onto 1000 x 1000 nodes (POINT_AXIS=no
# leaves it out).
if [[ ${POINT_AXIS:-yes} == yes ]]; then
  echo
  bash "$ROOT/bench/compare_gdal_points.sh" "$(dirname "$BINARY")/kartovan-tools"
fi
