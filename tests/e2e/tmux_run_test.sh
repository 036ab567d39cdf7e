#!/usr/bin/env bash
# A whole run in a real 80 x 25 terminal: the title screen, a cursor key
# that ends its wait, the File Identification screen answered with keys
# (an arrow key among them, which is one key and types nothing; an empty
# name refused with the bell), an empty control point file that ends the
# run with the error status 2; then the last screen stays visible,
# the shell prompt comes below it, and the terminal is as it was.
BINARY=$(realpath "$1")
source "$(dirname "$0")/tmux_support.sh"

start_pane
: > "$WORK/EMPTY.DAT"
run_program

wait_for "press any key to continue..." || fail "no title screen"
title="$(printf '=%.0s' {1..31})KARTOVAN Ver. 2.0$(printf '=%.0s' {1..32})"
[[ $(pane_row 1) == "$title" ]] || fail "row 1 of the title screen: '$(pane_row 1)'"
[[ ${#title} == 80 ]] || fail "the expected title is not 80 characters"
[[ $(pane_row 25) == "press any key to continue..." ]] || fail "row 25 of the title screen: '$(pane_row 25)'"

tmx send-keys -t e2e Down
wait_for "Do you have an existing grid-save file <N>" || fail "a cursor key did not end the title screen's wait"
[[ $(pane_row 1) == "File Identification Sequence$(printf '=%.0s' {1..52})" ]] || fail "row 1: '$(pane_row 1)'"
[[ -z $(pane_row 2) ]] || fail "row 2 is not empty"

tmx send-keys -t e2e Left n Enter
wait_for "Enter filespec of Grid-save file" || fail "no grid-save question"
question=$(pane_row 3)
[[ $question == "Do you have an existing grid-save file <N>"*"? n" && ${#question} == 62 ]] ||
  fail "the answer row reads '$question'"

# An empty name is refused with the error tone: the terminal's bell.
[[ $(tmx display-message -p -t e2e '#{window_bell_flag}') == 0 ]] || fail "the bell rang before any error"
tmx send-keys -t e2e Enter
wait_for "ERROR--Invalid file" || fail "an empty name was not refused"
for _ in {1..20}; do
  [[ $(tmx display-message -p -t e2e '#{window_bell_flag}') == 1 ]] && break
  sleep 0.1
done
[[ $(tmx display-message -p -t e2e '#{window_bell_flag}') == 1 ]] || fail "no bell for the error tone"

tmx send-keys -t e2e "A.GRD" Enter
wait_for "Enter filespec of Control Point file" || fail "no control point question"
tmx send-keys -t e2e "EMPTY.DAT" Enter
wait_for "Enter the title of this map" || fail "no Data Input screen"
tmx send-keys -t e2e Enter
wait_for "Do you want to enter Area of Interest Limits <N>" || fail "no area of interest question"
tmx send-keys -t e2e Enter
wait_for "EXIT=" || fail "the program did not end"

wait_for "EXIT=2" 1 || fail "exit status: $(pane | grep -F EXIT=)"
pane | grep -qF "ERROR--Input Control Point file empty" || fail "no empty-file message"
[[ $(pane_row 1) == "Data Input Sequence$(printf '=%.0s' {1..61})" ]] || fail "the last screen is gone: '$(pane_row 1)'"
message_row=$(pane | grep -nF "ERROR--Input Control Point file empty" | cut -d: -f1)
exit_row=$(pane | grep -nF "EXIT=2" | cut -d: -f1)
((exit_row > message_row)) || fail "the shell wrote over the last screen"
expect_terminal_restored
finish
