#!/usr/bin/env bash
# The GDAL subcommands of the built kartovan-tools as a script meets them:
# grid from a CSV with a header and from a GeoPackage gives the grid-save
# bytes of the same points in a control point file; export and contours
# write the formats their extensions name, leave no temporary file, and
# answer a bad command line with status 2 and a failed run with status 1.
# Arguments: kartovan-tools, the source folder.
TOOLS=$(realpath "$1")
SOURCE=$(realpath "$2")
source "$(dirname "$0")/../e2e/checks.sh"
cd "$WORK" || exit 1

cp "$SOURCE/examples/walker_lake_V_470.xyz" points.xyz
{
  echo "east,north,V"
  tr -s ' \t' ',' < points.xyz | tr -d '\r'
} > named.csv
{
  echo "x,y,z"
  tr -s ' \t' ',' < points.xyz | tr -d '\r'
} > guessed.csv
ogr2ogr -f GPKG points.gpkg guessed.csv -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo Z_POSSIBLE_NAMES=z \
  -oo AUTODETECT_TYPE=YES || fail "ogr2ogr cannot make the GeoPackage"

options=(--title Walker --skip 3 --limits 10 -1E+30 1E+30 250 --algorithm 1)
"$TOOLS" grid points.xyz -o expected.grd "${options[@]}" || fail "grid from the control point file"
"$TOOLS" grid guessed.csv -o guessed.grd "${options[@]}" || fail "grid from a CSV with x,y,z"
"$TOOLS" grid named.csv -o named.grd --x-field east --y-field north --z-field V "${options[@]}" ||
  fail "grid from a CSV with named fields"
"$TOOLS" grid points.gpkg -o gpkg.grd "${options[@]}" || fail "grid from a GeoPackage"
for grid in guessed named gpkg; do
  cmp -s expected.grd $grid.grd || fail "$grid.grd differs from the control point file's grid"
done

"$TOOLS" export expected.grd -o walker.tif || fail "export to GeoTIFF"
gdalinfo walker.tif | grep -q "Driver: GTiff" || fail "walker.tif is not a GeoTIFF"
"$TOOLS" export expected.grd -o walker.asc || fail "export to an ESRI ASCII grid"
gdalinfo walker.asc | grep -q "Driver: AAIGrid" || fail "walker.asc is not an ESRI ASCII grid"
"$TOOLS" contours expected.grd -o lines.gpkg || fail "contours to a GeoPackage"
[[ $(ogrinfo -ro -so -al lines.gpkg | grep -c "level: Real") == 1 ]] || fail "lines.gpkg has no level field"
# A grid of no coordinate system: the GeoPackage's undefined Cartesian system,
# not the undefined geographic one; GeoJSON, which readers take for WGS 84, warned of.
ogrinfo -ro lines.gpkg -sql "SELECT srs_id FROM gpkg_geometry_columns" | grep -q "srs_id (Integer64) = -1" ||
  fail "lines.gpkg is not in the undefined Cartesian system"
"$TOOLS" contours expected.grd -o lines.geojson 2> geojson.errors || fail "contours to GeoJSON"
grep -q "WGS 84" geojson.errors || fail "no warning that GeoJSON is read as WGS 84: $(cat geojson.errors)"
"$TOOLS" contours expected.grd -o bands.shp --bands || fail "bands to a Shapefile"
ogrinfo -ro -so -al bands.shp | grep -q "Polygon" || fail "bands.shp holds no polygons"
ls -A | grep -q '^\.' && fail "a temporary file or folder was left: $(ls -A | grep '^\.')"

# expect STATUS ARGS...
expect() {
  local want=$1
  shift
  timeout 60 "$TOOLS" "$@" > /dev/null 2> errors.txt
  local status=$?
  [[ $status == "$want" ]] || fail "$*: status $status, wanted $want ($(cat errors.txt))"
  [[ $(wc -l < errors.txt) -ge 1 ]] || fail "$*: no message"
}
expect 2 export expected.grd -o walker.unknown
expect 2 export expected.grd -o walker.tif --format NoSuchDriver
expect 2 export expected.grd -o walker.tif --crs "not a system"
expect 2 contours expected.grd -o lines.gpkg --levels 1,2 --interval 5
expect 2 contours expected.grd -o lines.gpkg --levels 1,,2
expect 2 grid named.csv -o x.grd --x-field east
expect 1 export missing.grd -o walker.tif
printf '"Title only"\r\n' > short.grd
expect 1 contours short.grd -o lines.gpkg
expect 1 grid named.csv -o x.grd --z-field nothing
gdalinfo walker.tif | grep -q "Size is" || fail "a failed run damaged walker.tif"

finish
