#!/usr/bin/env bash
# Grids the same 1000 seeded random points onto the same 1000 x 1000 nodes
# with this program (the real binary, driven by piped keystrokes) and with
# gdal_grid's inverse distance to a power (all its threads), for power 2
# (algorithm 2) and power 1 (algorithm 1), and prints both wall times,
# their ratio, and how many nodes agree within 1e-4 relative. Nodes closer
# to a control point than the coincidence distance differ by design: this
# program takes that point's value there, gdal_grid averages.
#
#   bench/compare_gdal.sh [path/to/kartovan] [nodes per side] [points]
#
# Installs Debian's gdal-bin when gdal_grid is missing.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BINARY=$(realpath "${1:-$ROOT/build/kartovan}")
NODES=${2:-1000}
POINTS=${3:-1000}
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

# The points: X and Y in [0, 999], Z in [0, 100), from the Park-Miller
# generator (exact in any awk), as a control point file and as a CSV that
# GDAL reads through a virtual layer. The first two points take corners of
# the extent, so that with NODES = 1000 both increments are exactly 1: this
# program's nodes, placed by repeated single-precision addition, then lie
# exactly where gdal_grid puts its pixel centres (with other increments
# they drift from them by the rounding of the additions, by design).
awk -v seed=$SEED -v n="$POINTS" -v side="$NODES" 'BEGIN {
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
{ echo "x,y,z"; tr -d '\r' < points.xyz | tr ' ' ','; } > points.csv
cat > points.vrt <<'VRT'
<OGRVRTDataSource>
  <OGRVRTLayer name="points">
    <SrcDataSource>points.csv</SrcDataSource>
    <GeometryType>wkbPoint</GeometryType>
    <GeometryField encoding="PointFromColumns" x="x" y="y"/>
  </OGRVRTLayer>
</OGRVRTDataSource>
VRT

# A typed scale that gives NODES columns at 10 characters per inch, and a
# vertical spacing that gives NODES rows at that scale.
read -r scale spacing < <(awk -v n="$NODES" '
  NR == 1 { x0 = x1 = $1; y0 = y1 = $2 }
  { if ($1 < x0) x0 = $1; if ($1 > x1) x1 = $1; if ($2 < y0) y0 = $2; if ($2 > y1) y1 = $2 }
  END { scale = (x1 - x0) * 10 / n; printf "%.7g %.7g\n", scale, n * scale / (y1 - y0) }' points.xyz)

echo "Machine: $(nproc) processors ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
echo "$POINTS points onto $NODES x $NODES nodes; typed scale $scale, vertical spacing $spacing"
echo

compare() {
  local algorithm=$1 power=$2
  # Title key; no existing grid-save file; its name; the control point file;
  # the title; no limits; no conversion; the summary key; horizontal spacing
  # L; vertical spacing; scale; skip factor 1; the algorithm; the default
  # radius; the disk-pause key; no contour map.
  local keys=" n\rGRID.GRD\rpoints.xyz\rCompared with GDAL\r\r\r\r\r$spacing\r$scale\r\r$algorithm\r\r\rn\r"
  local start end
  start=$(now)
  printf "$keys" | "$BINARY" > transcript.txt 2> errors.txt || { echo "the program failed:"; cat errors.txt; exit 1; }
  end=$(now)
  local ours
  ours=$(echo "$end - $start" | bc)
  grep -q "Gridding operation complete" transcript.txt || { echo "no completed gridding in the transcript"; exit 1; }

  # The grid as the program wrote it: extent, rows, columns, radius.
  local header xmin xmax ymin ymax rows columns radius
  header=$(sed -n 2p GRID.GRD | tr -d '\r')
  IFS=, read -r xmin xmax ymin ymax _ _ _ _ _ _ _ _ _ rows _ columns _ _ radius _ <<< "$header"
  [[ $rows == "$NODES" && $columns == "$NODES" ]] ||
    { echo "the grid has $rows rows and $columns columns, not $NODES"; exit 1; }

  # GDAL places pixel centres half a cell inside its extent.
  local extent
  extent=$(awk -v a="$xmin" -v b="$xmax" -v c="$ymin" -v d="$ymax" -v n="$NODES" 'BEGIN {
    dx = (b - a) / (n - 1); dy = (d - c) / (n - 1)
    printf "%.10g %.10g %.10g %.10g", a - dx / 2, b + dx / 2, c - dy / 2, d + dy / 2 }')
  read -r tx0 tx1 ty0 ty1 <<< "$extent"
  start=$(now)
  gdal_grid --config GDAL_NUM_THREADS ALL_CPUS -q \
    -a "invdist:power=$power:smoothing=0:radius1=$radius:radius2=$radius:max_points=0:min_points=1:nodata=1e32" \
    -ot Float32 -txe "$tx0" "$tx1" -tye "$ty0" "$ty1" -outsize "$NODES" "$NODES" \
    -zfield z -l points points.vrt gdal.tif
  end=$(now)
  local theirs
  theirs=$(echo "$end - $start" | bc)
  gdal_translate -q -of XYZ -co SIGNIFICANT_DIGITS=9 gdal.tif gdal.xyz

  # Node by node: GDAL's pixel at its centre (x, y) is the program's node
  # of row round((ymax - y) / dy) and column round((x - xmin) / dx).
  local agreement
  agreement=$(awk -v a="$xmin" -v b="$xmax" -v c="$ymin" -v d="$ymax" -v n="$NODES" '
    BEGIN { dx = (b - a) / (n - 1); dy = (d - c) / (n - 1) }
    FNR == NR { if (FNR > 2) { split($0, f, ","); value[FNR - 3] = f[1] + 0; count[FNR - 3] = f[2] + 0 }; next }
    {
      col = int(($1 - a) / dx + 0.5); row = int((d - $2) / dy + 0.5); i = row * n + col
      if (!(i in value)) { missing++; next }
      total++
      ours = value[i]; theirs = $3 + 0
      if (count[i] == 0 || theirs >= 1e31) { if (count[i] == 0 && theirs >= 1e31) agree++; else differ++; next }
      scale = ours < 0 ? -ours : ours; t = theirs < 0 ? -theirs : theirs; if (t > scale) scale = t
      diff = ours - theirs; if (diff < 0) diff = -diff
      if (diff <= 1e-4 * scale) agree++; else { differ++; if (count[i] == 1) single++ }
    }
    END { printf "%d %d %d %d %d", total, agree, differ, single, missing }' <(tr -d '\r\032' < GRID.GRD) gdal.xyz)
  read -r total agree differ single missing <<< "$agreement"

  echo "Power $power (algorithm $algorithm), search radius $radius:"
  printf "  this program   %8.3f s (grid-save file, piped run from the first key to the end)\n" "$ours"
  printf "  gdal_grid      %8.3f s (GDAL_NUM_THREADS=ALL_CPUS)\n" "$theirs"
  printf "  ratio          %8.1f x\n" "$(echo "$theirs / $ours" | bc -l)"
  echo "  nodes agreeing within 1e-4 relative: $agree of $total ($differ differ, $single of them with node count 1," \
    "a coincident control point; $missing GDAL pixels unmatched)"
  echo
}

compare 2 2.0
compare 1 1.0
