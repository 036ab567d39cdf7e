#!/usr/bin/env bash
# A map drawn on the screen scrolls past, and every row that leaves the top
# of the 80 x 25 screen goes into the terminal's scrollback: read back with
# `tmux capture-pane -S -`, the scrollback and the screen hold every line the
# program writes for the same map to a file, in order, without a gap. Row 25
# stays in place. In an 80 x 25 terminal and in a taller, wider one.
BINARY=$(realpath "$1")
SOURCE=$2
source "$(dirname "$0")/tmux_support.sh"

key() { tmx send-keys -t e2e "$@"; }
answer() {
  wait_for "$1" 20 || fail "no '$1'"
  shift
  key "$@"
}

# The keystrokes of a whole run, from the title screen to the map on the
# destination given.
keys_for_map() {
  printf ' \rdavis.grd\rdavis.xyz\rDavis\r\r\r \r\r\r\r\r\r y\r%b\r\r \r' "$1"
}

cp "$SOURCE/examples/topo_davis_52.xyz" "$WORK/davis.xyz"
(cd "$WORK" && keys_for_map 'map.out\ry' | "$BINARY" >/dev/null) || fail "the map to a file was not written"
# The map file's lines without the line ends, the end mark and trailing blanks.
tr -d '\r\032' <"$WORK/map.out" | sed 's/ *$//' >"$WORK/map.lines"
(($(wc -l <"$WORK/map.lines") > 60)) || fail "the map is too short to scroll: $(wc -l <"$WORK/map.lines") lines"

for size in "80 25" "120 40"; do
  read -r columns rows <<<"$size"
  SOCKET="$SOCKET-$columns"  # a server of its own for each size
  start_pane "$columns" "$rows"
  run_program
  answer "press any key to continue..." Space
  answer "Do you have an existing grid-save file <N>" Enter
  answer "Enter filespec of Grid-save file" "davis.grd" Enter
  answer "Enter filespec of Control Point file" "davis.xyz" Enter
  answer "Enter the title of this map" "Davis" Enter
  answer "Do you want to enter Area of Interest Limits <N>" Enter
  answer "Do you want to use the Map Coordinate Conversion Sequence <N>" Enter
  answer "Results from Control Point Data Scan" Space
  for question in "Enter horizontal character spacing" "Enter vertical character spacing <8>" \
    "Enter map scale in units/inch" "Enter column skip factor to improve speed <1>" \
    "Enter algorithm number for gridding <2>" "Is this Ok <Y>"; do
    answer "$question" Enter
  done
  answer "press any key to commence gridding..." Space
  answer "Do you want to make a contour map <N>" y Enter
  answer "Enter destination of map-file <SCRN:>" Enter
  answer "Enter the maximum number of characters/panel <80>" Enter
  answer "press any key to begin printing map..." Space
  wait_for "EXIT=" 20 || fail "the program did not end after the map ($size)"
  wait_for "EXIT=0" 1 || fail "exit status ($size): $(pane | grep -F EXIT=)"

  tmx capture-pane -p -S - -t e2e | sed 's/ *$//' >"$WORK/held.lines"
  # The file's lines must stand in the scrollback and screen as one block.
  awk -v want_file="$WORK/map.lines" '
    BEGIN { while ((getline line < want_file) > 0) want[++count] = line }
    { held[NR] = $0 }
    END {
      for (start = 1; start + count - 1 <= NR; ++start) {
        for (i = 1; i <= count && held[start + i - 1] == want[i]; ++i) {}
        if (i > count) exit 0
      }
      found = 0
      for (at = 1; at <= NR && found < count; ++at) if (held[at] == want[found + 1]) ++found
      printf "%d of %d map lines found in order; first missing: \"%s\"\n", found, count, want[found + 1]
      exit 1
    }' "$WORK/held.lines" || fail "the map is not whole in the scrollback at $size"
  # The map ends on the screen, followed by the closing lines and the shell.
  grep -qxF "Map finished." "$WORK/held.lines" || fail "no 'Map finished.' line ($size)"
  [[ $(grep -cxF " PANEL 1 OF 1           Davis" "$WORK/held.lines") == 1 ]] ||
    fail "the panel heading is held $(grep -cxF " PANEL 1 OF 1           Davis" "$WORK/held.lines") times ($size)"
  expect_terminal_restored
  stop_pane
done
finish
