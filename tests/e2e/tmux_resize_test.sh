#!/usr/bin/env bash
# A window resized below 80 x 25 in the middle of a run shows the size
# message in place of the screen, and nothing else; a key typed meanwhile
# still answers the dialogue; once the window is large enough again the
# whole screen is drawn from the model, exactly, without a stray character.
# Then a resize to a larger window draws it again, and the run goes on.
# What the terminal held in its scrollback before is still there, in order,
# although a taller window takes rows of it back onto the screen.
BINARY=$(realpath "$1")
source "$(dirname "$0")/tmux_support.sh"

key() { tmx send-keys -t e2e "$@"; }
resize() { tmx resize-window -t e2e -x "$1" -y "$2" 2>/dev/null || tmx resize-pane -t e2e -x "$1" -y "$2"; }

start_pane
key "clear; seq -f 'held before %g' 1 60; '$BINARY'; echo EXIT\"\"=\$?" Enter
wait_for "press any key to continue..." || fail "no title screen"

resize 70 20
wait_for "this terminal is 70x20; the program needs at least 80x25" || fail "no message in the small window"
{
  echo "kartovan: this terminal is 70x20; the program needs at least 80x25"
  for _ in {2..20}; do echo; done
} >"$WORK/small.txt"
expect_screen "$WORK/small.txt" "the small window shows more than the message"

key Space  # ends the title screen's wait, unseen
sleep 0.5
expect_screen "$WORK/small.txt" "the screen was drawn in the small window"

resize 80 25
{
  echo "File Identification Sequence$(printf '=%.0s' {1..52})"
  echo
  echo "Do you have an existing grid-save file <N>                 ?"
  for _ in {4..25}; do echo; done
} >"$WORK/identification.txt"
expect_screen "$WORK/identification.txt" "the screen was not drawn whole after the window grew back"

resize 120 40
{
  cat "$WORK/identification.txt"
  for _ in {26..40}; do echo; done
} >"$WORK/identification_40.txt"
expect_screen "$WORK/identification_40.txt" "the larger window does not show the screen alone"

key Enter
wait_for "Enter filespec of Grid-save file" || fail "the dialogue did not go on after the resizes"
[[ $(pane_row 4) == "" && $(pane_row 5) == "Enter filespec of Grid-save file"* ]] || fail "row 5: '$(pane_row 5)'"

# Empty names, each refused and asked again, until rows have scrolled off
# the top into the scrollback; then a taller window.
refusals() { tmx capture-pane -p -S - -t e2e | grep -c "^ERROR--Invalid file specification--please respecify.$"; }
for _ in {1..12}; do key Enter; done
for _ in {1..100}; do [[ $(refusals) == 12 ]] && break; sleep 0.1; done
[[ $(refusals) == 12 ]] || fail "$(refusals) refusals held, 12 expected"
[[ $(tmx display-message -p -t e2e '#{history_size}') -gt 15 ]] || fail "too little has scrolled off"
tmx capture-pane -p -S - -t e2e | sed 's/ *$//' | grep -v '^$' >"$WORK/held_80.txt"
resize 120 160
for _ in {1..100}; do [[ -z $(pane_row 26) ]] && break; sleep 0.1; done
sleep 0.3
tmx capture-pane -p -S - -t e2e | sed 's/ *$//' | grep -v '^$' >"$WORK/held_160.txt"
# Every line held before is held after, in order (tmux's count of the rows
# it may take back can differ by a row or two after a narrower window
# rewrapped them: a row may then be held twice, none is lost).
awk -v before="$WORK/held_80.txt" '
  BEGIN { while ((getline line < before) > 0) want[++count] = line }
  found < count && $0 == want[found + 1] { ++found }
  END { if (found < count) { printf "lost from line %d: \"%s\"\n", found + 1, want[found + 1]; exit 1 } }
' "$WORK/held_160.txt" || fail "the scrollback lost rows when the window grew"
for row in $(seq 26 160); do [[ -z $(pane_row "$row") ]] || fail "row $row of the taller window: '$(pane_row "$row")'"; done

key C-c
wait_for "EXIT=130" || fail "exit status after Ctrl-C: $(pane | grep -F EXIT=)"
held=$(tmx capture-pane -p -S - -t e2e | grep -E '^held before [0-9]+$' | tr '\n' ' ')
[[ $held == "$(seq -f 'held before %g' 1 60 | tr '\n' ' ')" ]] || fail "the scrollback lost lines: $held"
expect_terminal_restored
finish
