#!/usr/bin/env bash
# Every byte the programs wrote for a table of scripted runs, kept in
# tests/golden/<run>/: the grid-save files, maps, printer streams, rasters,
# contours and pictures, and the dialogue's transcript over a pipe. Each run
# is made again in a scratch folder holding the examples/ data and the inputs
# it names from other runs' kept files, and every file it wrote is compared
# byte for byte with the kept one. The clock's time of day is the only text
# taken out of a transcript before the comparison.
#
# With KARTOVAN_GOLDEN_UPDATE=1 the kept files are written anew from this
# build instead (for a change of output that is meant; review the diff).
BINARY=$(realpath "$1")
SOURCE=$(realpath "$2")
TOOLS=$(realpath "$3")
source "$(dirname "$0")/checks.sh"
GOLDEN="$SOURCE/tests/golden"
update=${KARTOVAN_GOLDEN_UPDATE:-0}

help=$("$TOOLS" --help)
has_cairo=no
grep -q '^  picture ' <<< "$help" && has_cairo=yes
has_gdal=no
grep -q '^  export ' <<< "$help" && has_gdal=yes

# Keys of a dialogue that grids POINTS into GRID and maps it to MAP:
# title, no limits, no conversion, then the gridding answers given.
#   gridding_keys GRID POINTS TITLE H V SCALE SKIP ALGORITHM MAP PANEL
gridding_keys() {
  printf ' \\r%s\\r%s\\r%s\\r\\r\\r %s\\r%s\\r%s\\r%s\\r%s\\r\\r y\\r%s\\ry\\r%s\\r ' "$@"
}

# Compares (or keeps) the file $2 written by run $1 in its folder $3. A
# name ending in ":gz" is kept compressed (large text that is rarely read).
check_output() {
  local run=$1 name=${2%:gz} dir=$3
  local file=$dir/$name kept="$GOLDEN/$run/$name"
  if [[ $2 == *:gz ]]; then
    kept+=.gz
    [[ -e $file ]] && gzip -n -9 -c "$file" > "$file.gz" && file+=.gz
  fi
  if [[ ! -e $file ]]; then
    fail "$run: $name was not written"
  elif [[ $update == 1 ]]; then
    mkdir -p "$GOLDEN/$run" && cp "$file" "$kept"
  elif [[ ! -e $kept ]]; then
    fail "$run: no kept $kept"
  else
    cmp -s "$file" "$kept" || fail "$run: $name differs from the kept one: $(cmp "$file" "$kept" 2>&1)"
  fi
}

# Runs one row: NAME | needs (cairo, gdal or -) | inputs (run/file, comma-
# separated, or -) | outputs (comma-separated; "transcript" is the standard
# output) | program (kartovan: stdin are the keys; tools: the arguments).
runs=0
run_row() {
  local name=$1 needs=$2 inputs=$3 outputs=$4 program=$5 command=$6
  [[ $needs == cairo && $has_cairo == no ]] && { echo "SKIP $name: built without cairo"; return; }
  [[ $needs == gdal && $has_gdal == no ]] && { echo "SKIP $name: built without GDAL"; return; }
  runs=$((runs + 1))
  local dir="$WORK/$name"
  mkdir -p "$dir" && cp "$SOURCE"/examples/*.xyz "$SOURCE"/examples/*.txt "$dir"/
  local input
  if [[ $inputs != - ]]; then
    for input in ${inputs//,/ }; do cp "$GOLDEN/$input" "$dir/" || fail "$name: no input $input"; done
  fi
  local status
  if [[ $program == kartovan ]]; then
    (cd "$dir" && printf "$command" | timeout 60 "$BINARY" > transcript.raw 2> errors)
    status=$?
    sed -E 's/[0-9]{2}:[0-9]{2}:[0-9]{2}/hh:mm:ss/g' "$dir/transcript.raw" > "$dir/transcript"
  else
    local args
    eval "args=($command)"
    (cd "$dir" && timeout 60 "$TOOLS" "${args[@]}" > transcript 2> errors)
    status=$?
  fi
  [[ $status == 0 ]] || fail "$name: exit status $status: $(cat "$dir/errors")"
  local output
  for output in ${outputs//,/ }; do check_output "$name" "$output" "$dir"; done
}

# The dialogue's rows use the examples; the companion's rows mostly read the
# grid-save files the dialogue rows keep.
table="\
davis_defaults|-|-|transcript,davis.grd,davis.map|kartovan|$(gridding_keys davis.grd topo_davis_52.xyz 'Davis topography' '' '' '' '' '' davis.map '')
compressed_skip3_narrow|-|-|transcript,skip.grd,skip.map|kartovan|$(gridding_keys skip.grd topo_davis_52.xyz 'Power one' h 6 2 3 1 skip.map 40)
walker_wide_skip2|-|-|transcript,walker.grd,walker.map|kartovan|$(gridding_keys walker.grd walker_lake_V_470.xyz 'Walker lake' '' 12 25 2 2.7 walker.map 132)
trend_surface|-|-|transcript,trend.grd,trend.map|kartovan| \\rtrend.grd\\rtopo_davis_52.xyz\\rTrend\\r\\r\\r L\\r10\\r1.5\\r\\r3\\r2\\r800\\r-3.5\\r12\\r0.25\\r-0.5\\r1.5\\r y\\rtrend.map\\ry\\r60\\r 
limits_fraction|-|-|transcript,limits.grd|kartovan| \\rlimits.grd\\rwalker_lake_V_470.xyz\\rLimited\\ry\\r0\\r0\\r100\\r120\\r\\r \\r\\r20\\r\\r1.4\\r\\r n\\r
utm_to_screen|-|-|transcript,utm.grd|kartovan| \\rutm.grd\\rus_cities_lat_lon_pop_1005.txt\\rCities UTM\\r\\ry\\r1\\r-99\\r \\r\\r\\r\\r\\r\\r y\\r\\ry\\r\\r 
polyconic_limits_skip7|-|-|transcript,conic.grd,conic.map|kartovan| \\rconic.grd\\rus_cities_lat_lon_pop_1005.txt\\rCities conic\\ry\\r25\\r-125\\r50\\r-65\\ry\\r2\\r96\\r \\r\\r\\r7\\r1\\r\\r y\\rconic.map\\ry\\r132\\r 
worker_threads|-|-|transcript,threads.grd,threads.map|kartovan| \\rthreads.grd\\rus_cities_lat_lon_pop_1005.txt\\rThreads\\r\\ry\\r1\\r-99\\r h\\r13\\r\\r\\r\\r\\r y\\rthreads.map\\ry\\r\\r 
existing_file|-|davis_defaults/davis.grd|transcript,existing.map|kartovan| y\\rdavis.grd\\rexisting.map\\ry\\r100\\r 
answers_refused|-|-|transcript,refused.grd|kartovan| \\rrefused.grd\\rmissing.xyz\\rtopo_davis_52.xyz\\rRefused\\rx\\r\\r h\\r-3\\r\\r1e9\\r9\\r2\\rn\\r-1\\r \\r
tools_grid_radius|-|-|tools.grd|tools|grid walker_lake_V_470.xyz -o tools.grd --title 'Walker radius' --limits 0 0 100 100 --scale 25 --algorithm 1 --radius 30
tools_grid_coarse_skip2|-|-|coarse.grd|tools|grid topo_davis_52.xyz -o coarse.grd --title Coarse --scale 3 --skip 2
tools_map_narrow|-|davis_defaults/davis.grd|narrow.map|tools|map davis.grd -o narrow.map --chars-per-panel 40
tools_map_printer|-|compressed_skip3_narrow/skip.grd|skip.prn|tools|map skip.grd -o skip.prn --printer --chars-per-panel 40
tools_export_asc|gdal|tools_grid_coarse_skip2/coarse.grd|coarse.asc|tools|export coarse.grd -o coarse.asc
tools_export_xyz|gdal|tools_grid_coarse_skip2/coarse.grd|coarse.xyz|tools|export coarse.grd -o coarse.xyz
tools_contours_geojson|gdal|tools_grid_coarse_skip2/coarse.grd|coarse.geojson|tools|contours coarse.grd -o coarse.geojson
tools_contours_bands_csv|gdal|trend_surface/trend.grd|bands.csv|tools|contours trend.grd -o bands.csv --bands --interval 50
tools_preview_png|cairo|tools_map_printer/skip.prn|skip.png|tools|preview skip.prn -o skip.png --dpi 20
tools_picture_svg|cairo|tools_grid_coarse_skip2/coarse.grd|coarse.svg:gz|tools|picture coarse.grd -o coarse.svg --points topo_davis_52.xyz
tools_validate_sweep|-|-|transcript|tools|validate walker_lake_V_470.xyz --powers 1,2 --radii 10,20,30,40,60 --folds 5 --fold-block 25
tools_validate_fit|-|-|transcript|tools|validate topo_davis_52.xyz --algorithm 3 --order 2 --fit --format json
tools_validate_residuals|gdal|-|transcript,residuals.csv|tools|validate topo_davis_52.xyz --powers 1,2 --radii 1,2 -o residuals.csv --format csv
"

while IFS='|' read -r name needs inputs outputs program command; do
  [[ -z $name ]] && continue
  run_row "$name" "$needs" "$inputs" "$outputs" "$program" "$command"
done <<< "$table"

((failures == 0)) || exit 1
echo "PASS ($runs runs)"
