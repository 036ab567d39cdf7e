#!/usr/bin/env bash
# kartovan-tools preview and picture as built: the sample grid's printer
# stream previewed true to scale (page size and the frame's width read from
# the PDF by pdftotext), and its colour map as PNG, SVG and PDF at the
# grid's map scale. Skipped when kartovan-tools was built without cairo.
SOURCE=$(realpath "$2")
TOOLS=$(realpath "$3")
source "$(dirname "$0")/checks.sh"
# True when |a - b| < 0.05.
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.05 && d > -0.05) }'; }

if ! "$TOOLS" --help | grep -q '^  preview '; then
  echo "SKIP: kartovan-tools was built without cairo"
  exit 0
fi
cd "$WORK" || exit 1

"$TOOLS" grid "$SOURCE/examples/topo_davis_52.xyz" -o davis.grd --title "Davis topography" || fail "grid"
"$TOOLS" map davis.grd -o davis.prn --printer || fail "map --printer"

# Letter paper, the frame's corners and 60 node columns: 62 cells of 7.2
# points from the quarter-inch margin.
"$TOOLS" preview davis.prn -o preview.pdf 2> errors || fail "preview: $(cat errors)"
[[ -s errors ]] && fail "a stream of the program's own raised warnings: $(cat errors)"
pdftotext -bbox preview.pdf preview.html || fail "pdftotext"
grep -q '<page width="612.000000" height="792.000000">' preview.html || fail "preview page is not letter size"
frame=$(grep -o '<word xMin="[0-9.]*" yMin="[0-9.]*" xMax="[0-9.]*" yMax="[0-9.]*">^x*+</word>' preview.html | head -1)
[[ -n $frame ]] || fail "no frame line in the preview"
left=$(sed -E 's/.*xMin="([0-9.]*)".*/\1/' <<< "$frame")
right=$(sed -E 's/.*xMax="([0-9.]*)".*/\1/' <<< "$frame")
near "$(awk -v l="$left" -v r="$right" 'BEGIN { print r - l }')" 446.4 || fail "frame from $left to $right, not 446.4 points"
near "$left" 18 || fail "frame starts at $left, not 18 points"
[[ $(grep -c '<page ' preview.html) == 2 ]] || fail "the sample map should take two sheets"

"$TOOLS" preview davis.prn -o preview.png --paper a4 || fail "preview png"
[[ $(head -c 8 preview.png | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "preview.png is no PNG"

# Unknown bytes are reported with their offset.
printf 'map\033z\r\n' > odd.prn
"$TOOLS" preview odd.prn -o odd.pdf 2> errors || fail "preview of odd bytes"
grep -q "odd.prn: byte 3: unknown to the printer: 1B 7A (page 1, in the margin)" errors || fail "no warning: $(cat errors)"

for format in png svg pdf; do
  "$TOOLS" picture davis.grd -o "map.$format" --points "$SOURCE/examples/topo_davis_52.xyz" || fail "picture $format"
done
[[ $(head -c 8 map.png | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "map.png is no PNG"
head -c 5 map.svg | grep -q '<?xml' && tail -c 20 map.svg | grep -q '</svg>' || fail "map.svg is no whole SVG"
pdfinfo map.pdf > info || fail "map.pdf does not open"
grep -q '^Pages: *1$' info || fail "map.pdf: $(grep Pages info)"
# 60 columns 0.1 inch apart at the grid's scale: the scale bar's "0" is
# centred on its left end, its "2 map units" begins 3 points after its right
# end, 2 / 1.016667 inches further on.
pdftotext -bbox map.pdf map.html
bar=$(awk -F'"' '/<word / { t = $9; sub(/^>/, "", t); sub(/<.*/, "", t); line[$4] = line[$4] " " $2 ":" $6 ":" t }
  END { for (y in line) if (line[y] ~ /:units( |$)/) print line[y] }' map.html)
zero=$(tr ' ' '\n' <<< "$bar" | awk -F: '$3 == "0" { print ($1 + $2) / 2; exit }')
two=$(tr ' ' '\n' <<< "$bar" | awk -F: '$3 == "2" { print $1; exit }')
[[ -n $zero && -n $two ]] || fail "no scale bar labels in map.pdf"
near "$(awk -v a="$zero" -v b="$two" 'BEGIN { print b - 3 - a }')" "$(awk 'BEGIN { print 2 / 1.016667 * 72 }')" ||
  fail "scale bar: from $zero to $two points for 2 units"
# A frame with ticks, the title above the map, a legend in plain numbers.
grep -q '>Davis</word>' map.html || fail "no title in map.pdf"
grep -q 'E+0' map.html && fail "the legend of map.pdf has numbers in E-notation"

# A failure names the file it is about: the picture in a missing folder,
# a missing input, never a step number that means nothing outside the dialogue.
"$TOOLS" picture davis.grd -o nodir/map.png 2> errors && fail "picture into a missing folder succeeded"
grep -q "^kartovan-tools picture: nodir/map.png: file or folder not found (error 53)$" errors || fail "picture: $(cat errors)"
"$TOOLS" preview davis.prn -o nodir/x.pdf 2> errors && fail "preview into a missing folder succeeded"
grep -q "^kartovan-tools preview: nodir/x.pdf: " errors || fail "preview: $(cat errors)"
"$TOOLS" preview missing.prn -o x.pdf 2> errors && fail "preview of a missing stream succeeded"
grep -q "^kartovan-tools preview: missing.prn: file or folder not found (error 53)$" errors || fail "preview: $(cat errors)"

finish
