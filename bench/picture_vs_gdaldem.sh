#!/usr/bin/env bash
# The picture of a 2000 x 2000 grid against gdaldem color-relief making a
# PNG of as many pixels as the picture's map area, in one run: wall time
# (best of three each) and peak memory. Memory is reported above that of
# `--version` of the complete companion (kartovan-tools-full, which
# kartovan-tools hands a picture to; kartovan-tools --version itself runs
# in the small front program, without GDAL and cairo) and above that of a
# picture of a 3 x 2 grid (the same libraries and fonts in use), against
# twice the picture's own image bytes (width x height x 4).
# Usage: bench/picture_vs_gdaldem.sh [BUILD_DIR]
set -euo pipefail
BUILD=$(realpath "${1:-build}")
TOOLS="$BUILD/kartovan-tools"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
for tool in gdaldem gdal_translate /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "needs $tool"; exit 1; }
done

SIDE=2000
# A smooth surface of SIDE x SIDE nodes 10 units apart at 100 units per
# inch: cells of 0.1 inch, a map of 200 inches drawn 2000 pixels a side.
awk -v n=$SIDE 'BEGIN {
  printf "\"Bench\"\r\n0,%d,0,%d,0,200,100,0,0,0,0,0,0,%d,0,%d,1,2,50,0,10,10\r\n", (n - 1) * 10, (n - 1) * 10, n, n
  for (r = 0; r < n; ++r) for (c = 0; c < n; ++c) printf "%.4f,1\r\n", 100 + 80 * sin(c / 97) * cos(r / 131)
  printf "\032"
}' > bench.grd
"$TOOLS" export bench.grd -o bench.tif > /dev/null
printf '0 68 1 84\n50 59 82 139\n100 33 145 140\n150 94 201 98\n200 253 231 37\nnv 217 217 217\n' > ramp.txt

best() {  # the least wall time of three runs of "$@", in seconds
  local least=
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    least=$(awk -v a="$start" -v b="$end" -v l="$least" 'BEGIN { t = b - a; print (l == "" || t < l) ? t : l }')
  done
  echo "$least"
}
peak() {  # peak resident memory of "$@", in KiB
  /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1
}

picture=$(best "$TOOLS" picture bench.grd -o bench.png --no-lines)
lines=$(best "$TOOLS" picture bench.grd -o lines.png)
read -r width height < <(file bench.png | sed -E 's/.* ([0-9]+) x ([0-9]+).*/\1 \2/')
# The map area is 2000 x 2000 pixels: gdaldem draws the grid itself.
gdaldem=$(best gdaldem color-relief bench.tif ramp.txt relief.png -of PNG)
baseline=$(peak "$BUILD/kartovan-tools-full" --version)
printf '"Tiny"\r\n0,20,0,10,0,20,100,0,0,0,0,0,0,2,0,3,1,2,20,0,10,10\r\n0.5,1\r\n10.5,2\r\n15,1\r\n19.5,3\r\n5.5,1\r\n20,1\r\n\032' > tiny.grd
tiny=$(peak "$TOOLS" picture tiny.grd -o tiny.png)
used=$(peak "$TOOLS" picture bench.grd -o bench.png --no-lines)
usedLines=$(peak "$TOOLS" picture bench.grd -o lines.png)
image=$((width * height * 4 / 1024))

echo "grid ${SIDE} x ${SIDE} nodes; picture ${width} x ${height} pixels, map area 2000 x 2000"
printf '%-44s %8.3f s\n' "gdaldem color-relief to PNG" "$gdaldem"
printf '%-44s %8.3f s  (%.2f x gdaldem)\n' "picture, no lines" "$picture" "$(awk -v a="$picture" -v b="$gdaldem" 'BEGIN { print a / b }')"
printf '%-44s %8.3f s  (%.2f x gdaldem)\n' "picture with contour lines" "$lines" "$(awk -v a="$lines" -v b="$gdaldem" 'BEGIN { print a / b }')"
echo "peak memory above kartovan-tools-full --version ($baseline KiB): no lines $((used - baseline)) KiB, with lines $((usedLines - baseline)) KiB"
echo "peak memory above a 3 x 2 picture ($tiny KiB): no lines $((used - tiny)) KiB, with lines $((usedLines - tiny)) KiB;" \
  "twice the image is $((2 * image)) KiB"
