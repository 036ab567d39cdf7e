#!/usr/bin/env bash
# Coordinate systems end to end, with GDAL's own programs as the judge:
# stations east of Greenwich (a synthetic NO2 field over Germany, in a
# semicolon CSV with decimal commas as European spreadsheets write it)
# gridded with --t-srs utm export to a raster that lies where they are, and
# whose nodes agree with gdal_grid's inverse distance over the same points
# projected by GDAL; the contours read back in place; --projection with
# such points is refused and writes nothing; a CRS file never applies to a
# grid-save file written since; a table of CSV forms gives the same points.
# Arguments: kartovan-tools, the source folder.
TOOLS=$(realpath "$1")
source "$(dirname "$0")/../e2e/checks.sh"
cd "$WORK" || exit 1

# 72 stations, lat 47.5-55, lon 6-15, from the Park-Miller generator (exact
# in any awk), with a smooth field; station 73 has no value (NA).
awk 'BEGIN {
  s = 20261231
  for (i = 1; i <= 72; i++) {
    s = (s * 16807) % 2147483647; lat = 47.5 + 7.5 * s / 2147483647
    s = (s * 16807) % 2147483647; lon = 6 + 9 * s / 2147483647
    no2 = 18 + 9 * sin(lon / 1.7) * cos((lat - 47) / 2.3) + 0.6 * (lat - 47.5)
    printf "%d %.6f %.6f %.4f\n", i, lat, lon, no2
  }}' > stations.txt
{
  echo "id;name;lat;lon;no2"
  awk '{ printf "%d;Station %d;%s;%s;%s\n", $1, $1, $2, $3, $4 }' stations.txt | tr . ,
  echo "73;Station 73;50,1;8,6;NA"
} > european.csv
{
  echo "lat,lon,no2"
  awk '{ printf "%s,%s,%s\n", $2, $3, $4 }' stations.txt
} > comma.csv

# Gridded in the UTM zone of the stations' centre: 32 N.
options=(--t-srs utm --algorithm 2 --radius 150000 --title "NO2 Germany")
"$TOOLS" grid european.csv -o de.grd --s-srs EPSG:4326 --z-field no2 "${options[@]}" 2> grid.errors ||
  fail "grid of the European CSV: $(cat grid.errors)"
[[ $(tail -1 grid.errors) == "kartovan-tools grid: european.csv: read 73, accepted 72, header lines 0, missing 1, outside the limits 0, beyond the cap 0" ]] ||
  fail "grid's summary line: $(tail -1 grid.errors)"
grep -q 'UTM zone 32N' de.grd.crs || fail "de.grd.crs does not hold UTM zone 32N"
"$TOOLS" export de.grd -o de.tif || fail "export of the UTM grid"
gdalinfo de.tif | grep -q 'ID\["EPSG",32632\]' || fail "de.tif is not in EPSG:32632"
gdalinfo de.tif | grep -q "Description = NO2 Germany" || fail "de.tif's band has no title"

# A raster given as points is named as one, not read as a damaged point file.
"$TOOLS" grid de.tif -o x.grd 2> x.errors
[[ $? == 1 ]] && grep -q "de.tif is a raster (GeoTIFF), not points" x.errors || fail "a raster to grid: $(cat x.errors)"

# --nodata: the undefined cells take the value, which a defined node may not hold.
"$TOOLS" export de.grd -o nodata.tif --nodata -9999 || fail "export --nodata"
gdalinfo nodata.tif | grep -q "NoData Value=-9999" || fail "nodata.tif does not declare -9999"
gdal_translate -q -of XYZ de.tif default.xyz && gdal_translate -q -of XYZ nodata.tif nodata.xyz
undefined=$(awk '$3 >= 1e30' default.xyz | wc -l)
((undefined > 0)) && [[ $(awk '$3 == -9999' nodata.xyz | wc -l) == "$undefined" ]] ||
  fail "nodata.tif does not give its $undefined undefined cells -9999"
"$TOOLS" export de.grd -o taken.tif --nodata "$(awk 'NR == 1 { print $4 }' stations.txt)" 2> taken.errors
[[ $? == 1 && ! -e taken.tif ]] && grep -q "defined node" taken.errors || fail "--nodata of a node's value: $(cat taken.errors)"

# Every station finds a defined cell of the raster, by its longitude and latitude.
while read -r _ lat lon no2; do
  value=$(gdallocationinfo -valonly -wgs84 de.tif "$lon" "$lat" 2>&1)
  awk -v v="$value" 'BEGIN { exit !(v + 0 == v && v < 1e30) }' ||
    fail "station at $lon E $lat N: no cell of de.tif there ($value)"
done < stations.txt

# gdal_grid over the same points projected by GDAL, on the same cell centres.
ogr2ogr -f CSV projected.csv comma.csv -oo X_POSSIBLE_NAMES=lon -oo Y_POSSIBLE_NAMES=lat -oo AUTODETECT_TYPE=YES \
  -s_srs EPSG:4326 -t_srs EPSG:32632 -lco GEOMETRY=AS_XY || fail "ogr2ogr cannot project the stations"
cat > projected.vrt << 'VRT'
<OGRVRTDataSource>
  <OGRVRTLayer name="projected">
    <SrcDataSource>projected.csv</SrcDataSource>
    <GeometryType>wkbPoint</GeometryType>
    <GeometryField encoding="PointFromColumns" x="X" y="Y"/>
  </OGRVRTLayer>
</OGRVRTDataSource>
VRT
IFS=, read -r XMIN XMAX YMIN YMAX _ _ _ _ _ _ _ _ _ ROWS _ COLUMNS _ _ RADIUS _ < <(sed -n 2p de.grd | tr -d '\r')
read -r tx0 tx1 ty0 ty1 dx dy < <(awk -v a="$XMIN" -v b="$XMAX" -v c="$YMIN" -v d="$YMAX" -v n="$COLUMNS" -v m="$ROWS" \
  'BEGIN { dx = (b - a) / (n - 1); dy = (d - c) / (m - 1)
           printf "%.10g %.10g %.10g %.10g %.10g %.10g\n", a - dx / 2, b + dx / 2, c - dy / 2, d + dy / 2, dx, dy }')
gdal_grid -q -a "invdist:power=2:smoothing=0:radius1=$RADIUS:radius2=$RADIUS:max_points=0:min_points=1:nodata=1e32" \
  -ot Float32 -txe "$tx0" "$tx1" -tye "$ty0" "$ty1" -outsize "$COLUMNS" "$ROWS" -zfield no2 -l projected \
  projected.vrt gdal.tif || fail "gdal_grid failed"
gdal_translate -q -of XYZ -co SIGNIFICANT_DIGITS=9 de.tif ours.xyz
gdal_translate -q -of XYZ -co SIGNIFICANT_DIGITS=9 gdal.tif theirs.xyz
tail -n +2 projected.csv | tr -d '"' > points.xy
# Node by node: one within the coincidence distance (half the cell's
# diagonal) of a point holds the first such point's Z; the others agree
# with gdal_grid; nodes within a metre of that distance are left out, as
# the two programs place points and nodes with different precision.
paste -d' ' ours.xyz theirs.xyz | awk -v dx="$dx" -v dy="$dy" -v points=points.xy '
  BEGIN {
    FS = " "
    while ((getline line < points) > 0) { split(line, f, ","); n++; px[n] = f[1]; py[n] = f[2]; pz[n] = f[5] }
    near = sqrt(dx * dx + dy * dy) / 2
  }
  {
    x = $1; y = $2; ours = $3; theirs = $6
    first = 0; border = 0
    for (k = 1; k <= n; k++) {
      d = sqrt((px[k] - x) ^ 2 + (py[k] - y) ^ 2)
      if (d < near - 1 && !first) first = k
      if (d >= near - 1 && d <= near + 1) border = 1
    }
    if (border) { skipped++; next }
    if ((ours >= 1e30) != (theirs >= 1e30)) { undefinedDiffer++; next }
    if (ours >= 1e30) { undefined++; next }
    if (first) {
      coincident++
      if (ours - pz[first] > 1e-6 * pz[first] || pz[first] - ours > 1e-6 * pz[first]) wrongCoincident++
      next
    }
    r = (ours - theirs) / theirs; if (r < 0) r = -r
    print r > "relative.txt"
  }
  END {
    printf "%d %d %d %d %d\n", coincident, wrongCoincident, undefined, undefinedDiffer, skipped > "nodes.txt"
  }'
read -r coincident wrongCoincident undefined undefinedDiffer skipped < nodes.txt
count=$(wc -l < relative.txt)
read -r median p99 < <(sort -g relative.txt | awk -v n="$count" '
  NR == int((n + 1) / 2) { m = $1 } NR == int(0.99 * n + 0.5) { p = $1 } END { print m, p }')
echo "nodes compared with gdal_grid: $count, median relative difference $median, 99th percentile $p99;" \
  "coincident $coincident, undefined $undefined, left out $skipped"
((count > 1000 && coincident > 0)) || fail "too few nodes compared ($count, coincident $coincident)"
((wrongCoincident == 0)) || fail "$wrongCoincident coincident nodes do not hold the first coincident point's Z"
((undefinedDiffer == 0)) || fail "$undefinedDiffer nodes are defined in one grid and not in the other"
awk -v m="$median" -v p="$p99" 'BEGIN { exit !(m < 1e-4 && p < 1e-3) }' ||
  fail "nodes differ from gdal_grid: median $median, 99th percentile $p99"

# The contours read back where the stations are, from GeoPackage and GeoJSON.
"$TOOLS" contours de.grd -o de.gpkg || fail "contours to a GeoPackage"
"$TOOLS" contours de.grd -o de.geojson || fail "contours to GeoJSON"
ogr2ogr -f GeoJSON -t_srs EPSG:4326 -lco RFC7946=YES from-gpkg.geojson de.gpkg || fail "ogr2ogr cannot read de.gpkg"
for file in from-gpkg.geojson de.geojson; do
  extent=$(ogrinfo -ro -al -so "$file" | grep Extent)
  read -r west south east north < <(echo "$extent" | tr -d '(),' | awk '{ print $2, $3, $5, $6 }')
  awk -v w="$west" -v s="$south" -v e="$east" -v n="$north" 'BEGIN {
    exit !(w > 5.5 && w < 6.5 && e > 14.5 && e < 15.5 && s > 47.3 && s < 48 && n > 54.5 && n < 55.3) }' ||
    fail "$file: the contours lie at $extent, not over Germany"
done
ogrinfo -ro -al -so de.geojson | grep -q 'ID\["EPSG",4326\]' || fail "de.geojson is not WGS 84"

# The dialogue's conversion is refused for them, and writes nothing.
"$TOOLS" grid european.csv -o refused.grd --s-srs EPSG:4326 --z-field no2 --projection utm --central-meridian 9 \
  2> refused.errors
status=$?
[[ $status == 2 ]] && grep -q -- "--t-srs" refused.errors || fail "--projection east of Greenwich: status $status, $(cat refused.errors)"
[[ ! -e refused.grd && ! -e refused.grd.crs ]] || fail "a refused run wrote a file"

# A CRS file applies only to the grid-save bytes it was written for: a grid
# written again without a system removes it; one copied beside a rewritten
# grid is warned of and not used; --crs still overrides.
cp de.grd.crs kept.crs
awk '{ print $2, $3, $4 }' stations.txt > plain.xyz
"$TOOLS" grid plain.xyz -o de.grd --quiet || fail "grid of the plain points"
[[ ! -e de.grd.crs ]] || fail "a grid written without a system left de.grd.crs"
cp kept.crs de.grd.crs
"$TOOLS" export de.grd -o stale.tif 2> stale.errors || fail "export with a stale CRS file"
[[ $(wc -l < stale.errors) == 1 ]] && grep -q "de.grd.crs" stale.errors || fail "no warning of the stale CRS file"
gdalinfo stale.tif | grep -q "UTM zone" && fail "the stale CRS file was used"
"$TOOLS" export de.grd -o forced.tif --crs EPSG:25832 2> /dev/null || fail "export with --crs"
gdalinfo forced.tif | grep -q 'ID\["EPSG",25832\]' || fail "--crs did not override"

# The coordinate system of a GIS source: a GeoPackage in EPSG:4326 grids as
# the CSV with --s-srs does, and in degrees with a note when no --t-srs is
# given; one in EPSG:25832 grids in its own meters, exports in EPSG:25832,
# and refuses --projection.
ogr2ogr -f GPKG wgs84.gpkg comma.csv -oo X_POSSIBLE_NAMES=lon -oo Y_POSSIBLE_NAMES=lat -oo AUTODETECT_TYPE=YES \
  -a_srs EPSG:4326 -nln stations || fail "ogr2ogr cannot make wgs84.gpkg"
ogr2ogr -f GPKG etrs.gpkg wgs84.gpkg -t_srs EPSG:25832 || fail "ogr2ogr cannot make etrs.gpkg"
"$TOOLS" grid comma.csv -o utm.grd --s-srs EPSG:4326 --z-field no2 "${options[@]}" --quiet || fail "comma.csv in UTM"
"$TOOLS" grid wgs84.gpkg -o gpkg-utm.grd --z-field no2 "${options[@]}" --quiet || fail "wgs84.gpkg in UTM"
cmp -s utm.grd gpkg-utm.grd || fail "wgs84.gpkg grids other points than comma.csv with --s-srs"
"$TOOLS" grid wgs84.gpkg -o degrees.grd --z-field no2 --radius 2 2> degrees.errors || fail "wgs84.gpkg in degrees"
grep -q "in degrees" degrees.errors || fail "no note that the distances are in degrees: $(cat degrees.errors)"
"$TOOLS" export degrees.grd -o degrees.tif || fail "export of the grid in degrees"
gdalinfo degrees.tif | grep -q 'ID\["EPSG",4326\]' || fail "degrees.tif is not in EPSG:4326"
"$TOOLS" grid etrs.gpkg -o etrs.grd --z-field no2 --radius 150000 --quiet || fail "etrs.gpkg"
"$TOOLS" export etrs.grd -o etrs.tif || fail "export of etrs.grd"
gdalinfo etrs.tif | grep -q 'ID\["EPSG",25832\]' || fail "etrs.tif is not in EPSG:25832"
value=$(gdallocationinfo -valonly -wgs84 etrs.tif 10.59718 51.789066)
awk -v v="$value" 'BEGIN { exit !(v > 20.78 && v < 20.80) }' || fail "etrs.tif at station 1: $value"
"$TOOLS" grid etrs.gpkg -o x.grd --z-field no2 --projection utm 2> x.errors
[[ $? == 2 ]] && grep -q -- "--t-srs" x.errors && [[ ! -e x.grd ]] || fail "--projection of a projected source: $(cat x.errors)"

# CSV forms: each gives the points of the comma form (the same grid-save
# bytes), or a refusal that says what is missing.
"$TOOLS" grid comma.csv -o comma.grd --s-srs EPSG:4326 --z-field no2 "${options[@]}" --quiet || fail "comma CSV"
tr , '\t' < comma.csv > tab.tsv
sed 's/[^,]*/"&"/g' comma.csv > quoted.csv
{
  echo 'id,name,lat,lon,no2'
  tail -n +2 comma.csv | awk '{ printf "%d,\"Station %d, Bavaria\",%s\n", NR, NR, $0 }'
} > extra.csv
awk '{ printf "%s %s %s\r\n", $2, $3, $4 }' stations.txt > latlon.txt
{ cat comma.csv; echo "50.1,8.6,NA"; } > na.csv
for form in european.csv tab.tsv quoted.csv extra.csv na.csv latlon.txt; do
  z=(--z-field no2)
  [[ $form == latlon.txt ]] && z=()
  "$TOOLS" grid "$form" -o form.grd --s-srs EPSG:4326 "${z[@]}" "${options[@]}" --quiet 2> form.errors ||
    { fail "$form: $(cat form.errors)"; continue; }
  cmp -s comma.grd form.grd || fail "$form grids other points than comma.csv"
done
# --limits apply to the points as read, before they are carried into UTM:
# longitude 6 to 10.5 E of a CSV, latitude first for a control point file.
west=$(awk '$3 <= 10.5' stations.txt | wc -l)
"$TOOLS" grid comma.csv -o west.grd --s-srs EPSG:4326 --z-field no2 "${options[@]}" --limits 6 47 10.5 56 2> west.errors ||
  fail "comma.csv within limits: $(cat west.errors)"
grep -q "read 72, accepted $west, header lines 0, missing 0, outside the limits $((72 - west))," west.errors ||
  fail "the limits were not applied to longitude and latitude: $(cat west.errors)"
"$TOOLS" grid latlon.txt -o west-latlon.grd --s-srs EPSG:4326 "${options[@]}" --limits 47 6 56 10.5 --quiet ||
  fail "latlon.txt within limits"
cmp -s west.grd west-latlon.grd || fail "limits of a control point file and of a CSV give other points"
# Limits that take no point (a control point file's given longitude first)
# are said so by the counts, before a UTM zone is sought for no point.
"$TOOLS" grid latlon.txt -o x.grd --s-srs EPSG:4326 "${options[@]}" --limits 6 47 15 56 2> x.errors
[[ $? == 1 ]] && grep -q "no point accepted: read 72, accepted 0, .* outside the limits 72," x.errors ||
  fail "limits that take no point: $(cat x.errors)"
# Decimal commas in a comma CSV cannot be told apart from separators;
# leading digits of text are never taken: refused, or missing.
printf 'lat,lon,no2\n"53,5","9,9","13,1"\n' > commas-in-comma.csv
"$TOOLS" grid commas-in-comma.csv -o x.grd --s-srs EPSG:4326 --z-field no2 2> x.errors
[[ $? == 1 ]] && grep -q "no point accepted: read 1, accepted 0, header lines 0, missing 1" x.errors ||
  fail "decimal commas in a comma CSV: $(cat x.errors)"
printf 'lat,lon,no2\n53.5,9.9,13 ug\n' > unit.csv
"$TOOLS" grid unit.csv -o x.grd --s-srs EPSG:4326 --z-field no2 2> x.errors
[[ $? == 1 ]] && grep -q "no point accepted: read 1, accepted 0, header lines 0, missing 1" x.errors ||
  fail "a value with its unit: $(cat x.errors)"
"$TOOLS" grid comma.csv -o x.grd --s-srs EPSG:4326 2> x.errors
[[ $? == 1 ]] && grep -q -- "--z-field" x.errors || fail "no Z field: $(cat x.errors)"

# picture --points reads the stations as grid did: a CSV by its field names.
"$TOOLS" grid comma.csv -o pic.grd --s-srs EPSG:4326 --z-field no2 "${options[@]}" --quiet || fail "grid for the picture"
awk '{ printf "%s %s %s\r\n", $3, $2, $4 }' stations.txt > lonlat.xyz
"$TOOLS" picture pic.grd -o csv.svg --points comma.csv --s-srs EPSG:4326 --z-field no2 2> posted.errors ||
  fail "picture --points CSV"
[[ ! -s posted.errors ]] || fail "picture --points CSV warns: $(cat posted.errors)"
"$TOOLS" picture pic.grd -o none.svg || fail "picture without points"
cmp -s csv.svg none.svg && fail "picture --points comma.csv posted no point"
"$TOOLS" picture pic.grd -o latlon.svg --points latlon.txt --s-srs EPSG:4326 || fail "picture --points latlon.txt"
cmp -s csv.svg latlon.svg || fail "the stations from a CSV and a control point file are posted differently"
# Points the picture cannot show are said so, never dropped in silence:
# degrees of no system over the UTM grid, none with a Z, a system not the grid's.
printf 'lat,lon,no2\n50.1,8.6,NA\n' > na-only.csv
while IFS='|' read -r file options wanted; do
  read -ra words <<< "$options"
  "$TOOLS" picture pic.grd -o unseen.svg --points "$file" "${words[@]}" 2> unseen.errors ||
    { fail "picture --points $file $options: $(cat unseen.errors)"; continue; }
  [[ $(cat unseen.errors) == "kartovan-tools picture: $file: $wanted" ]] ||
    fail "picture --points $file $options: '$(cat unseen.errors)', wanted '$wanted'"
done << 'TABLE'
lonlat.xyz||72 of 72 points lie beyond the map and are not shown (the grid has a coordinate system and the points none: give theirs with --s-srs)
na-only.csv|--s-srs EPSG:4326 --z-field no2|no point to post: read 1, accepted 0, header lines 0, missing 1, outside the limits 0, beyond the cap 0
wgs84.gpkg|--z-field no2 --t-srs EPSG:3035|72 of 72 points lie beyond the map and are not shown
TABLE

((failures == 0)) && echo "all coordinate system checks passed"
exit $((failures > 0))
