#!/usr/bin/env bash
# The points axis of the comparison with gdal_grid, as ratios measured in
# one run: 1e4 to 1e7 seeded points, spread uniformly or in clusters over
# 1000 x 1000 map units, gridded onto 1000 x 1000 nodes with a search radius
# that holds about 30 points a node on average, by kartovan-tools grid
# (--point-limit none, every point within the radius; then --max-points 12)
# against gdal_grid invdist with that radius and invdistnn with that radius
# and max_points 12, power 2, on every processor and on two cores (both
# programs confined by taskset, gdal_grid with GDAL_NUM_THREADS=ALL_CPUS).
# Wall time and peak memory (maximum resident set) of each run; ratio =
# gdal_grid's time / this program's. Our program reads the points as a
# control point file, gdal_grid as a CSV through a virtual layer.
#
# In dense data most nodes have a control point closer than the coincidence
# distance and take its value (this program's rule), so the node values are
# not compared here; compare_gdal.sh compares them on sparse points.
#
#   bench/compare_gdal_points.sh [path/to/kartovan-tools]
#
# Environment: COUNTS (default "1e4 1e5 1e6 1e7"), KINDS ("uniform
# clustered"), CORES ("all 0,1"), GDAL_TIMEOUT (seconds a gdal_grid run may
# take, 300; a longer one is shown as ">N"), INVDIST_UP_TO (the most points
# given to gdal_grid invdist, which looks at every point for every node:
# 1e5).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/bench/gdal_points_layer.sh"
TOOLS=$(realpath "${1:-$ROOT/build/kartovan-tools}")
COUNTS=${COUNTS:-1e4 1e5 1e6 1e7}
KINDS=${KINDS:-uniform clustered}
CORES=${CORES:-all 0,1}
GDAL_TIMEOUT=${GDAL_TIMEOUT:-300}
INVDIST_UP_TO=${INVDIST_UP_TO:-1e5}
SEED=20240613

[[ -x $TOOLS ]] || { echo "no program at $TOOLS: build it first (make build)" >&2; exit 1; }
command -v gdal_grid > /dev/null || { echo "gdal_grid is missing (Debian: gdal-bin)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian: time)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

confine() { [[ $1 == all ]] && echo "" || echo "taskset -c $1"; }
describe() { [[ $1 == all ]] && echo "all $(nproc)" || echo "cpu $1"; }
number() { awk -v n="$1" 'BEGIN { printf "%d", n }'; }

# N points of kind $2 in [0, 999]^2, Z in [0, 100), from the Park-Miller
# generator; clusters are 200 centres with normal offsets of 15 units. The
# first two points take opposite corners, so the extent is exactly
# 0..999 and the nodes lie 1 apart.
make_points() {
  awk -v seed=$SEED -v n="$1" -v kind="$2" 'function u() { s = (s * 16807) % 2147483647; return s / 2147483647 }
  BEGIN {
    s = seed
    for (c = 0; c < 200; c++) { cx[c] = u() * 999; cy[c] = u() * 999 }
    for (i = 0; i < n; i++) {
      if (kind == "uniform") { x = u() * 999; y = u() * 999 }
      else {
        c = int(u() * 200); r = sqrt(-2 * log(u() + 1e-12)) * 15; a = 6.283185307 * u()
        x = cx[c] + r * cos(a); y = cy[c] + r * sin(a)
        if (x < 0) x = 0; if (x > 999) x = 999; if (y < 0) y = 0; if (y > 999) y = 999
      }
      z = u() * 100
      if (i == 0) { x = 0; y = 999 }
      if (i == 1) { x = 999; y = 0 }
      printf "%.3f %.3f %.3f\r\n", x, y, z
    }
  }' > points.xyz
  write_gdal_points_layer
}

# measure CORES COMMAND...: runs the command on those processors; prints
# "seconds peak-MB", or ">TIMEOUT -" when it ran out of time.
measure() {
  local cores=$1
  shift
  rm -f ours.grd gdal.tif
  sync
  if /usr/bin/time -f "%e %M" -o time.txt $(confine "$cores") timeout "$GDAL_TIMEOUT" "$@" > /dev/null 2> errors.txt; then
    awk '{ printf "%.2f %.0f\n", $1, $2 / 1024 }' time.txt
  elif grep -q "status 124" time.txt; then
    echo ">$GDAL_TIMEOUT -"
  else
    echo "the run failed: $*" >&2
    cat errors.txt >&2
    exit 1
  fi
}

ours() {
  local cores=$1 radius=$2 extra=$3
  # shellcheck disable=SC2086
  measure "$cores" "$TOOLS" grid points.xyz -o ours.grd --point-limit none --radius "$radius" \
    --scale 9.99 --v-spacing 10 $extra
}

theirs() {
  local cores=$1 algorithm=$2
  measure "$cores" gdal_grid --config GDAL_NUM_THREADS ALL_CPUS -q -a "$algorithm" -ot Float32 \
    -txe -0.5 999.5 -tye -0.5 999.5 -outsize 1000 1000 -zfield z -l points points.vrt gdal.tif
}

ratio() {
  [[ $1 =~ ^[0-9.]+$ && $2 =~ ^[0-9.]+$ ]] || { echo "-"; return; }
  awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f x", b / a }'
}

echo "Machine: $(nproc) processors ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "1000 x 1000 nodes, about 30 points a node within the radius; ratio = gdal_grid's time / this program's"
echo
printf '%-9s %-10s %-8s %-9s %-13s %-12s %-22s %-12s %s\n' points kind cores radius search "ours s/MB" "gdal_grid" "gdal s/MB" ratio
declare -A RADIUS_TIME
for count in $COUNTS; do
  n=$(number "$count")
  for kind in $KINDS; do
    make_points "$n" "$kind"
    radius=$(awk -v n="$n" 'BEGIN { printf "%.4f", sqrt(30 / (3.14159265 * n / 998001)) }')
    for cores in $CORES; do
      read -r ours_s ours_mb < <(ours "$cores" "$radius" "")
      RADIUS_TIME[$n,$kind,$cores]=$ours_s
      if ((n <= $(number "$INVDIST_UP_TO"))); then
        read -r gdal_s gdal_mb < <(theirs "$cores" "invdist:power=2:smoothing=0:radius1=$radius:radius2=$radius:max_points=0:min_points=1:nodata=1e32")
      else
        gdal_s="(not run)" gdal_mb="-"
      fi
      printf '%-9s %-10s %-8s %-9s %-13s %-12s %-22s %-12s %s\n' "$n" "$kind" "$(describe "$cores")" "$radius" "all in radius" \
        "$ours_s/$ours_mb" "invdist radius" "$gdal_s/$gdal_mb" "$(ratio "$ours_s" "$gdal_s")"
      read -r ours_s ours_mb < <(ours "$cores" "$radius" "--max-points 12")
      read -r gdal_s gdal_mb < <(theirs "$cores" "invdistnn:power=2:smoothing=0:radius=$radius:max_points=12:min_points=1:nodata=1e32")
      printf '%-9s %-10s %-8s %-9s %-13s %-12s %-22s %-12s %s\n' "$n" "$kind" "$(describe "$cores")" "$radius" "12 nearest" \
        "$ours_s/$ours_mb" "invdistnn max_points 12" "$gdal_s/$gdal_mb" "$(ratio "$ours_s" "$gdal_s")"
    done
  done
done
echo
for kind in $KINDS; do
  low=${RADIUS_TIME[100000,$kind,all]:-} high=${RADIUS_TIME[10000000,$kind,all]:-}
  if [[ -n $low && -n $high ]]; then
    echo "From 1e5 to 1e7 $kind points (radius rescaled, all processors): $(awk -v a="$low" -v b="$high" 'BEGIN { printf "%.0f", b / a }') x the time"
  fi
done
