#!/usr/bin/env bash
# The companion's rule: for the same answers, `kartovan-tools grid` writes
# the grid-save file the interactive program writes, `kartovan-tools map`
# the map file its file destination gets, and `map --printer` the bytes
# "LPT1:" gets, byte for byte. Each row of the table is one set of answers,
# typed into the interactive program over a pipe and given to the companion
# as options. "LPT1:" is reached through stand-in spooler clients that keep
# each job (the map, then the reset).
BINARY=$(realpath "$1")
SOURCE=$(realpath "$2")
TOOLS=$(realpath "$3")
source "$(dirname "$0")/checks.sh"
cp "$SOURCE"/examples/*.xyz "$SOURCE"/examples/*.txt "$WORK"/
cd "$WORK" || exit 1

printer=yes
if [[ -e /dev/usb/lp0 || -e /dev/lp0 ]]; then
  echo "NOTE: this machine has a printer device; the --printer column is not compared"
  printer=no
fi
mkdir bin
printf '#!/bin/sh\necho "system default destination: stand-in"\n' > bin/lpstat
printf '#!/bin/sh\ncat >> "$(dirname "$0")/jobs"\n' > bin/lp
chmod +x bin/lpstat bin/lp

# Columns: name | points | title | limits (4 or -) | projection option (or -) |
# central meridian | h-spacing | v-spacing | scale | skip | algorithm |
# trend surface (t: the polynomial questions are asked) | radius (or -) |
# order | coefficients (comma-separated) | characters per panel.
# An empty column is an empty answer (the default); the companion then gets
# no option at all.
table="\
defaults|topo_davis_52.xyz|Davis topography|-|-||||||||-||||
idw power 1, skip, compressed|topo_davis_52.xyz|Power one|-|-||h|6||3|1||2.5|||40
fraction 1.4, limits|topo_davis_52.xyz|Limited|0.5 0.5 5 6|-||||||1.4||-|||0
trend surface order 2|topo_davis_52.xyz|Trend|-|-||L|10|0.8||3|t|-|2|800,-3.5,12,0.25,-0.5,1.5|60
algorithm 2.7, no coefficients|walker_lake_V_470.xyz|Rounds to three|-|-|||12|25|2|2.7||-|||
utm|us_cities_lat_lon_pop_1005.txt|Cities UTM|-|1|-99|||||||-|||
polyconic, skip 7|us_cities_lat_lon_pop_1005.txt|Cities conic|-|2|96||||7|1||-|||132
"

# Keys for the interactive run of one row, ending with a map to map.out.
keys_for() {
  local k=" \\rdialogue.grd\\r$points\\r$title\\r"
  if [[ $limits == - ]]; then k+="\\r"; else k+="y\\r${limits// /\\r}\\r"; fi
  if [[ $projection == - ]]; then k+="\\r"; else k+="y\\r$projection\\r$meridian\\r"; fi
  k+=" $hspacing\\r$vspacing\\r$scale\\r$skip\\r$algorithm\\r"
  if [[ $trend == t ]]; then
    k+="$order\\r${coefficients//,/\\r}\\r"
    # The coefficients not typed are empty answers.
    local count=$(( (${order:-0} + 1) * (${order:-0} + 2) / 2 ))
    local typed=0
    [[ -n $coefficients ]] && typed=$(awk -F, '{print NF}' <<< "$coefficients")
    for ((i = typed + (typed == 0 ? 1 : 0); i < count; i++)); do k+="\\r"; done
  elif [[ $radius == - ]]; then
    k+="\\r "
  else
    k+="n\\r$radius\\r "
  fi
  k+="y\\rdialogue.map\\ry\\r$panel\\r "
  printf '%s' "$k"
}

options_for() {
  args=(--title "$title")
  [[ $limits != - ]] && args+=(--limits $limits)
  [[ $projection != - ]] && args+=(--projection "$projection" --central-meridian "$meridian")
  [[ -n $hspacing ]] && args+=(--h-spacing "$hspacing")
  [[ -n $vspacing ]] && args+=(--v-spacing "$vspacing")
  [[ -n $scale ]] && args+=(--scale "$scale")
  [[ -n $skip ]] && args+=(--skip "$skip")
  [[ -n $algorithm ]] && args+=(--algorithm "$algorithm")
  [[ $radius != - ]] && args+=(--radius "$radius")
  [[ -n $order ]] && args+=(--order "$order")
  [[ -n $coefficients ]] && args+=(--coefficients "$coefficients")
  return 0
}

rows=0
while IFS='|' read -r name points title limits projection meridian hspacing vspacing scale skip algorithm trend \
  radius order coefficients panel; do
  [[ -z $name ]] && continue
  rows=$((rows + 1))
  rm -f dialogue.grd dialogue.map tools.grd tools.map
  printf "$(keys_for)" | timeout 60 "$BINARY" > transcript 2> errors
  status=$?
  if [[ $status != 0 || ! -s dialogue.map ]]; then
    fail "$name: the interactive run ended with status $status: $(cat errors) $(tail -5 transcript)"
    continue
  fi
  options_for
  timeout 60 "$TOOLS" grid "$points" -o tools.grd "${args[@]}" 2> grid.errors ||
    fail "$name: grid failed with status $?: $(cat grid.errors)"
  cmp -s dialogue.grd tools.grd || fail "$name: the grid-save files differ: $(cmp dialogue.grd tools.grd 2>&1)"
  panel_args=()
  [[ -n $panel ]] && panel_args=(--chars-per-panel "$panel")
  timeout 60 "$TOOLS" map tools.grd -o tools.map "${panel_args[@]}" 2> map.errors ||
    fail "$name: map failed with status $?: $(cat map.errors)"
  cmp -s dialogue.map tools.map || fail "$name: the map files differ: $(cmp dialogue.map tools.map 2>&1)"

  [[ $printer == yes ]] || continue
  rm -f bin/jobs tools.prn
  printf " y\\rdialogue.grd\\rlpt1:\\r$panel\\r " | timeout 60 env PATH="$WORK/bin:$PATH" "$BINARY" > transcript 2>&1 ||
    fail "$name: printing from the interactive program failed: $(tail -3 transcript)"
  timeout 60 "$TOOLS" map tools.grd -o tools.prn --printer "${panel_args[@]}" 2> map.errors ||
    fail "$name: map --printer failed with status $?: $(cat map.errors)"
  cmp -s bin/jobs tools.prn || fail "$name: the printer bytes differ: $(cmp bin/jobs tools.prn 2>&1)"
done <<< "$table"

((rows == 7)) || fail "the table has $rows rows"
finish "$rows answer sets"
