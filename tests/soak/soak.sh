#!/usr/bin/env bash
# The soak: many complete scripted runs of the program built with
# AddressSanitizer and UndefinedBehaviorSanitizer, each with random but
# seeded answers that the dialogue accepts, over the sample files and over
# random data sets. Every run must end with exit status 0 and nothing on
# standard error, show no error report, and leave a grid-save file with the
# node records its header asks for and, when a map file was asked for, a map
# file that reads back: every panel in order with its frame and one line per
# grid row of the frame's width, the panels covering every column, one end
# mark at the very end.
#
#   tests/soak/soak.sh [RUNS]        (default 300)
#
# SOAK_SEED (default 1) makes another series of runs; SOAK_JOBS (default 2)
# runs that many at a time; SOAK_BUILD names the sanitizer build folder
# (default build-soak); SOAK_KEEP names a folder that keeps the files of
# failed runs. SOAK_ONLY=<run number> repeats one run exactly (and keeps its
# files in SOAK_KEEP even when it passes).
set -uo pipefail

runs=${1:-300}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${SOAK_BUILD:-$root/build-soak}
base_seed=${SOAK_SEED:-1}
jobs=${SOAK_JOBS:-2}
keep=${SOAK_KEEP:-}

cmake -S "$root" -B "$build" -G Ninja -DKARTOVAN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
cmake --build "$build" --target kartovan -j "$(nproc)" >/dev/null || exit 1
binary="$build/kartovan"
source "$root/tests/e2e/checks.sh"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# ---------------------------------------------------------------------------
# One run: the answers, the program, the checks. Prints "ok N" or "FAIL N: why".

keys=""
answer() { keys+="$1"$'\r'; }
press() { keys+=" "; }
chance() { (($RANDOM % 100 < $1)); }
pick() { local choices=("$@"); printf '%s' "${choices[$((RANDOM % ${#choices[@]}))]}"; }

# A random control point file: plane X Y Z or geographic latitude
# longitude Z, with assorted separators, number forms and line ends.
random_points() {
  local file=$1 kind=$2 seed=$3
  awk -v seed="$seed" -v kind="$kind" 'BEGIN {
    srand(seed)
    n = 3 + int(rand() * (rand() < 0.2 ? 1200 : 400))
    if (kind == "plane") {
      x0 = (rand() - 0.5) * 2e5; y0 = (rand() - 0.5) * 2e5
      w = 10 ^ (rand() * 4); h = w * (0.5 + rand() * 2.5)
    } else {
      x0 = 15 + rand() * 35; y0 = -125 + rand() * 50
      w = 1 + rand() * 10; h = w * (0.5 + rand() * 1.5)
    }
    z0 = (rand() - 0.5) * 1000; zr = 10 ^ (rand() * 4)
    split("  ,\t,, ,  , ", seps, ",")
    sep = seps[1 + int(rand() * 5)]; if (sep == "") sep = ","
    # A line feed alone ends no field (the digits on both sides of it
    # join), so a line ends in CR LF or in a blank before its line feed.
    split("\r\n, \r\n, \n", eols, ",")
    eol = eols[1 + int(rand() * 3)]
    fmt = rand() < 0.3 ? "%e" : (rand() < 0.5 ? "%.3f" : "%g")
    for (i = 0; i < n; i++) {
      x = x0 + rand() * w; y = y0 + rand() * h
      z = z0 + zr * (sin(3 * (x - x0) / w) + cos(2 * (y - y0) / h) + rand()) / 3
      printf fmt sep fmt sep fmt eol, x, y, z
    }
    if (rand() < 0.3) printf eol "  " eol
    if (rand() < 0.3) printf "%c", 26
  }' > "$file"
}

# The extent of the points the loading keeps: in the area of interest (if
# any), at most 1000. Prints "count xmin xmax ymin ymax zmin zmax".
extent() {
  tr -d '\r\032' < "$1" | tr ',\t' '  ' | awk -v limits="$2" '
    BEGIN { if (limits != "") { split(limits, l, " "); a = l[1]; b = l[2]; c = l[3]; d = l[4] } }
    { for (i = 1; i <= NF; i++) v[m++] = $i }
    END {
      for (i = 0; i + 2 < m && n < 1000; i += 3) {
        x = v[i] + 0; y = v[i + 1] + 0; z = v[i + 2] + 0
        if (limits != "" && (x < a || y < b || x > c || y > d)) continue
        if (n == 0 || x < x1) x1 = x; if (n == 0 || x > x2) x2 = x
        if (n == 0 || y < y1) y1 = y; if (n == 0 || y > y2) y2 = y
        if (n == 0 || z < z1) z1 = z; if (n == 0 || z > z2) z2 = z
        n++
      }
      printf "%d %.9g %.9g %.9g %.9g %.9g %.9g\n", n, x1, x2, y1, y2, z1, z2
    }'
}

# The node records of a grid-save file and those its header asks for.
check_grid() {
  local file=$1 have want
  [[ -f $file ]] || { echo "no grid-save file"; return; }
  [[ $(tail -c 1 "$file" | od -An -tx1 | tr -d ' ') == 1a ]] || { echo "the grid-save file has no end mark"; return; }
  have=$(tr -d '\032' < "$file" | awk 'END { print NR - 2 }')
  want=$(awk -F, 'NR == 2 { n = $16; s = $17; print $14 * (int((n - 1) / s) + 1 + ((n - 1) % s ? 1 : 0)); exit }' "$file")
  [[ $have == "$want" ]] || echo "the grid-save file holds $have node records, its header asks for $want"
}

# Reads a map file back against the grid-save header: prints what is wrong.
check_map() {
  local map=$1 grid=$2 rows columns
  [[ -f $map ]] || { echo "no map file"; return; }  # the checks below need it
  [[ $(tail -c 1 "$map" | od -An -tx1 | tr -d ' ') == 1a ]] || { echo "the map file has no end mark"; return; }
  [[ $(tr -cd '\032' < "$map" | wc -c) == 1 ]] || { echo "the map file holds more than one end mark"; return; }
  rows=$(awk -F, 'NR == 2 { print $14; exit }' "$grid")
  columns=$(awk -F, 'NR == 2 { print $16; exit }' "$grid")
  tr -d '\r' < "$map" | awk -v rows="$rows" -v columns="$columns" '
    function bad(why) { print why " (line " NR ")"; failed = 1; exit }
    BEGIN { state = "heading"; panel = 0; drawn = 0 }
    state == "heading" {
      if ($0 == "\032" && panel > 0 && panel == panels) { done = 1; next }
      if ($0 !~ /^ PANEL [0-9]+ OF [0-9]+ /) bad("expected the heading of panel " panel + 1)
      split($0, w, " "); panel++
      if (w[2] + 0 != panel) bad("panel " w[2] " where panel " panel " was due")
      if (panel == 1) panels = w[4] + 0; else if (w[4] + 0 != panels) bad("the panel count changed")
      state = "gap"; next
    }
    state == "gap" { if ($0 != "") bad("no empty line after the heading"); state = "top"; next }
    state == "top" {
      if ($0 !~ /^\^x*\+$/) bad("no top frame")
      cells = length($0) - 2; drawn += cells; row = 0; state = (rows > 0 ? "rows" : "bottom"); next
    }
    state == "rows" {
      row++
      if (substr($0, 1, 1) != "y" || substr($0, cells + 2, 1) != "y") bad("row " row " is not " cells " cells wide")
      body = substr($0, 2, cells)
      if (body ~ /[^*EDCBA$12345 ]/) bad("row " row " holds a character that is no symbol")
      if (row == rows) state = "bottom"
      next
    }
    state == "bottom" {
      frame = "-"; for (i = 0; i < cells; i++) frame = frame "x"
      if ($0 != frame ">") bad("no bottom frame of " cells " cells")
      state = "marker"; next
    }
    state == "marker" { state = "labels"; next }
    state == "labels" { state = (panel == 1 ? "legend" : "empty"); empty = 0; next }
    state == "legend" { if ($0 ~ /^undefined +="\*"$/) state = "legend end"; next }
    state == "legend end" { if ($0 != "") bad("no empty line after the key"); state = "heading"; next }
    state == "empty" { if ($0 != "") bad("not 32 empty lines after panel " panel); if (++empty == 32) state = "heading"; next }
    END {
      if (failed) exit
      if (columns <= 0) { if (panel != 0) print "panels for a grid without columns"; exit }
      if (!done) print "the map ends inside panel " panel " (state " state ")"
      else if (drawn != columns) print "the panels draw " drawn " columns of " columns
    }'
}

soak_run() {
  local n=$1
  local seed=$((base_seed * 100003 + n))
  local dir="$WORK/run$n"
  mkdir -p "$dir"
  RANDOM=$seed
  keys=""

  # The data set.
  local data kind geographic=0
  case $((RANDOM % 5)) in
    0) data=topo_davis_52.xyz; cp "$root/examples/$data" "$dir/" ;;
    1) data=walker_lake_V_470.xyz; cp "$root/examples/$data" "$dir/" ;;
    2) data=us_cities_lat_lon_pop_1005.txt; cp "$root/examples/$data" "$dir/"; geographic=1 ;;
    3) data=points.xyz; random_points "$dir/$data" plane "$seed" ;;
    4) data=points.xyz; random_points "$dir/$data" geographic "$seed"; geographic=1 ;;
  esac
  local data_sum
  data_sum=$(cksum < "$dir/$data")

  # Area of interest: the extent, trimmed by up to a fifth on each side.
  local limits="" count x1 x2 y1 y2 z1 z2
  read -r count x1 x2 y1 y2 z1 z2 <<< "$(extent "$dir/$data" "")"
  if chance 30; then
    limits=$(awk -v s="$seed" -v a="$x1" -v b="$x2" -v c="$y1" -v d="$y2" 'BEGIN { srand(s)
      printf "%.6g %.6g %.6g %.6g", a + (b - a) * rand() / 5, c + (d - c) * rand() / 5,
        b - (b - a) * rand() / 5, d - (d - c) * rand() / 5 }')
    local trimmed
    trimmed=$(extent "$dir/$data" "$limits")
    read -r count _ _ _ _ z1 z2 <<< "$trimmed"
    if ((count < 3)) || awk -v a="$z1" -v b="$z2" 'BEGIN { exit !(a == b) }'; then
      limits=""
    else
      read -r count x1 x2 y1 y2 z1 z2 <<< "$trimmed"
    fi
  fi

  # File identification and data input.
  press
  answer "$(pick "" n N no)"
  answer "run.grd"
  answer "$data"
  local title
  title=$(pick "Soak run $n" "\"Soak, run $n\"" "run \"$n\" of the soak" "  map $n  " "")
  answer "$title"
  if [[ -n $limits ]]; then
    answer "$(pick y Y)"
    local limit
    for limit in $limits; do answer "$limit"; done
  else
    answer "$(pick "" n)"
  fi
  local projected=0
  if ((geographic)) && chance 70; then
    projected=1
    answer y
    local option
    option=$(pick "" 1 2)
    answer "$option"
    answer "$(pick -99 -75 -100.5 -120)"
  else
    answer "$(pick "" n)"
  fi
  press

  # Map geometry: the default 6 inches, or a typed scale for a width of 1.5
  # to 12 inches (not after a projection, whose extent the script does not know).
  local horizontal=10 vertical=8 width=6
  local h
  h=$(pick "" L l H h)
  answer "$h"
  [[ $h == H || $h == h ]] && horizontal=17.16
  local v
  v=$(pick "" 6 8 10 12)
  answer "$v"
  [[ -n $v ]] && vertical=$v
  if ((!projected)) && chance 50; then
    width=$(awk -v s="$seed" 'BEGIN { srand(s + 1); printf "%.2f", 1.5 + rand() * 10.5 }')
    answer "$(awk -v r="$(awk -v a="$x1" -v b="$x2" 'BEGIN { print b - a }')" -v w="$width" 'BEGIN { printf "%.6g", r / w }')"
  else
    answer ""
  fi
  local columns
  columns=$(awk -v h="$horizontal" -v w="$width" 'BEGIN { printf "%d", h * w + 0.5 }')
  answer "$(pick "" 1 2 3 7)"

  # Algorithm.
  local algorithm
  algorithm=$(pick "" 1 2 2 3 1.5)
  answer "$algorithm"
  if [[ $algorithm == 3 ]]; then
    local order i terms
    order=$(pick 0 1 2 3)
    answer "$order"
    terms=$(((order + 1) * (order + 2) / 2))
    local coefficients
    coefficients=$(awk -v s="$seed" -v o="$order" -v z1="$z1" -v z2="$z2" -v xr="$(awk -v a="$x1" -v b="$x2" 'BEGIN { print b - a }')" '
      BEGIN { srand(s + 2); printf "%.6g", (z1 + z2) / 2
        for (k = 1; k <= o; k++) for (j = 0; j <= k; j++) printf " %.6g", (z2 - z1) / (xr ^ k) * (rand() - 0.5) }')
    for i in $coefficients; do answer "$i"; done
  else
    if chance 20; then
      answer "$(pick n N)"
      answer "$(awk -v s="$seed" -v a="$x1" -v b="$x2" 'BEGIN { srand(s + 3); printf "%.6g", (b - a) * (0.05 + rand()) }')"
    else
      answer "$(pick "" Y y yes)"
    fi
    press
  fi

  # The map.
  local map="" destination=none
  if chance 90; then
    answer "$(pick y Y)"
    if chance 15; then
      answer "$(pick "" SCRN:)"
      destination=screen
    else
      map=run.map
      destination=file
      if chance 15; then
        answer "other.map"
        answer "$(pick "" n)"  # not confirmed: the destination is asked again
      fi
      answer "$map"
      answer "$(pick y Y)"
    fi
    # Panels: the default 80 or 16 to 200 characters, at most some 25 panels.
    local characters
    characters=$(pick "" 16 40 80 132 200 $((16 + RANDOM % 185)))
    if [[ -n $characters ]] && ((columns / (characters - 15) > 25)); then characters=200; fi
    answer "$characters"
    press
  else
    answer "$(pick "" n)"
  fi

  (cd "$dir" && printf '%s' "$keys" | timeout 300 "$binary" >transcript 2>errors)
  local status=$?
  local problems=()
  ((status == 0)) || problems+=("exit status $status")
  [[ -s $dir/errors ]] && problems+=("standard error: $(head -c 300 "$dir/errors" | tr '\n' ' ')")
  grep -qE '^ERROR|Redo from start|Overflow' "$dir/transcript" && problems+=("$(grep -m1 -E '^ERROR|Redo from start|Overflow' "$dir/transcript")")
  [[ $(cksum < "$dir/$data") == "$data_sum" ]] || problems+=("the control point file was changed")
  local grid_problem
  grid_problem=$(check_grid "$dir/run.grd")
  [[ -n $grid_problem ]] && problems+=("$grid_problem")
  if [[ -n $map ]]; then
    grep -qxF "Map finished." "$dir/transcript" || problems+=("no \"Map finished.\"")
    local map_problem
    map_problem=$(check_map "$dir/$map" "$dir/run.grd")
    [[ -n $map_problem ]] && problems+=("$map_problem")
    if [[ -f $dir/$map ]] && grep -qaiE 'inf|nan' "$dir/$map"; then
      problems+=("the map shows a NaN or an infinity")
    fi
  fi

  if ((${#problems[@]} == 0)); then
    echo "ok $n data=$data projected=$projected algorithm=${algorithm:-2} map=$destination"
    [[ -n ${SOAK_ONLY:-} && -n $keep ]] && { mkdir -p "$keep"; printf '%s' "$keys" > "$dir/keys"; cp -r "$dir" "$keep/run$n"; }
    rm -rf "$dir"
  else
    local joined
    joined=$(printf '%s; ' "${problems[@]}")
    echo "FAIL $n (seed $seed, data $data): ${joined%; }"
    if [[ -n $keep ]]; then
      mkdir -p "$keep"
      printf '%s' "$keys" > "$dir/keys"
      cp -r "$dir" "$keep/run$n"
    fi
  fi
}

# ---------------------------------------------------------------------------

if [[ -n ${SOAK_ONLY:-} ]]; then
  soak_run "$SOAK_ONLY"
  exit
fi

results="$WORK/results"
: > "$results"
started=$(date +%s)
for ((n = 1; n <= runs; n++)); do
  soak_run "$n" >> "$results" &
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
done
wait

failed=$(grep -c '^FAIL' "$results")
grep '^FAIL' "$results" | sort -t' ' -k2 -n
# What the passing runs covered.
for field in data projected algorithm map; do
  grep '^ok' "$results" | tr ' ' '\n' | grep "^$field=" | sort | uniq -c | awk -v f="$field" \
    '{ s = s sprintf(" %s x%d", substr($2, length(f) + 2), $1) } END { print "  " f ":" s }'
done
echo "soak: $runs runs, $failed failed, seed $base_seed, $(($(date +%s) - started)) s"
failures=$failed
finish
