#!/usr/bin/env bash
# A window resized below 80 x 25 in the middle of a run shows the size
# message in place of the screen, and nothing else; a key typed meanwhile
# still answers the dialogue; once the window is large enough again the
# whole screen is drawn from the model, exactly, without a stray character.
# Then a resize to a larger window draws it again, and the run goes on.
BINARY=$(realpath "$1")
source "$(dirname "$0")/tmux_support.sh"

key() { tmx send-keys -t e2e "$@"; }
resize() { tmx resize-window -t e2e -x "$1" -y "$2" 2>/dev/null || tmx resize-pane -t e2e -x "$1" -y "$2"; }

start_pane
run_program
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
key C-c
wait_for "EXIT=130" || fail "exit status after Ctrl-C: $(pane | grep -F EXIT=)"
expect_terminal_restored
echo "PASS"
