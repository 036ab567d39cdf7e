#!/usr/bin/env bash
# A whole run in a real 80 x 25 terminal, from a sample control point file
# to the map on the screen: a control point filespec that names no file is
# asked for again on the Data Input screen, the gridding defaults are taken,
# and the map, its legend and "Map finished." end the run.
BINARY=$(realpath "$1")
SOURCE=$2
source "$(dirname "$0")/tmux_support.sh"

start_pane
cp "$SOURCE/examples/topo_davis_52.xyz" "$WORK/davis.xyz"
run_program

key() { tmx send-keys -t e2e "$@"; }

wait_for "press any key to continue..." || fail "no title screen"
key Space
wait_for "Do you have an existing grid-save file <N>" || fail "no File Identification screen"
key Enter
wait_for "Enter filespec of Grid-save file" || fail "no grid-save question"
key "davis.grd" Enter
wait_for "Enter filespec of Control Point file" || fail "no control point question"
key "missing.xyz" Enter
wait_for "ERROR--Control Point file not found--please respecify" || fail "a missing file was not reported"
[[ $(pane_row 1) == "Data Input Sequence$(printf '=%.0s' {1..61})" ]] || fail "not on the Data Input screen: '$(pane_row 1)'"
[[ -z $(pane_row 3) ]] || fail "row 3 is not empty: '$(pane_row 3)'"
[[ $(pane_row 4) == "ERROR--Control Point file not found--please respecify" ]] || fail "row 4: '$(pane_row 4)'"
[[ $(pane_row 5) == "Enter filespec of Control Point file"*": " || $(pane_row 5) == "Enter filespec of Control Point file"*":" ]] ||
  fail "row 5: '$(pane_row 5)'"
key "davis.xyz" Enter
wait_for "Enter the title of this map" || fail "the Data Input screen did not start afresh"
key "Davis" Enter
wait_for "Do you want to enter Area of Interest Limits <N>" || fail "no limits question"
key Enter
wait_for "Do you want to use the Map Coordinate Conversion Sequence <N>" || fail "no conversion offer"
key Enter
wait_for "Results from Control Point Data Scan" || fail "no scan summary"
pane | grep -qF "Total number of control points scanned                     = 52" || fail "wrong scan count"
key Space
wait_for "Enter horizontal character spacing" || fail "no Gridding screen"
for question in "Enter vertical character spacing <8>" "Enter map scale in units/inch" \
  "Enter column skip factor to improve speed <1>" "Enter algorithm number for gridding <2>" "Is this Ok <Y>"; do
  key Enter
  wait_for "$question" || fail "no question '$question'"
done
key Enter
wait_for "press any key to commence gridding..." || fail "no disk pause"
key Space
wait_for "Do you want to make a contour map <N>" 20 || fail "gridding did not end"
pane | grep -qF "Gridding operation complete--time now is " || fail "no completion line"
key y Enter
wait_for "Enter destination of map-file <SCRN:>" || fail "no destination question"
key Enter
wait_for "Enter the maximum number of characters/panel <80>" || fail "no panel question"
key Enter
wait_for "press any key to begin printing map..." || fail "no key wait before the map"
key Space
wait_for "EXIT=" 20 || fail "the program did not end after the map"
wait_for "EXIT=0" 1 || fail "exit status: $(pane | grep -F EXIT=)"
pane | grep -qF "Map finished." || fail "no 'Map finished.' line"
pane | grep -qxF "$(printf '=%.0s' {1..80})" || fail "no closing rule"
[[ -s $WORK/davis.grd ]] || fail "no grid-save file"
[[ $(tail -c 1 "$WORK/davis.grd" | od -An -tx1 | tr -d ' ') == 1a ]] || fail "the grid-save file has no end mark"
expect_terminal_restored
finish
