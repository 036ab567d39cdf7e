#!/usr/bin/env bash
# Job control in a real terminal: the program stopped by SIGTSTP from the
# shell gives the terminal back in the shell's modes; the terminal is put in
# cooked mode meanwhile; on `fg` the program takes raw mode back and draws
# the whole screen again, and the half-typed answer goes on. Then the same
# with the suspend key, Ctrl-Z. Last, under a parent without job control
# (which leaves the terminal alone): stopped, the terminal is in the modes
# found at start; continued, it is in raw mode again.
BINARY=$(realpath "$1")
source "$(dirname "$0")/tmux_support.sh"

key() { tmx send-keys -t e2e "$@"; }
tty_modes() { stty -F "$(tmx display-message -p -t e2e '#{pane_tty}')" -a | tr ' ' '\n' | grep -xE -- '-?(echo|icanon)' | tr '\n' ' '; }

start_pane
# Alone on its command line, so that the shell runs nothing else when it stops.
key "clear; '$BINARY'" Enter
wait_for "press any key to continue..." || fail "no title screen"
key Space
wait_for "Do you have an existing grid-save file <N>" || fail "no File Identification screen"
key n  # an answer typed but not yet entered
wait_for "? n" || fail "the typed answer is not shown"
pane | head -n 25 >"$WORK/before.txt"
[[ $(tty_modes) == *"-icanon -echo"* ]] || fail "not in raw mode while running: $(tty_modes)"

pid=$(program_pid)
[[ -n $pid ]] || fail "the program's pid was not found"
kill -TSTP "$pid"
wait_for "Stopped" || fail "SIGTSTP did not stop the program"
[[ $(ps -o stat= -p "$pid") == T* ]] || fail "the program is not stopped: $(ps -o stat= -p "$pid")"
key "stty icanon echo; echo COOKED\"\"-DONE" Enter
wait_for "COOKED-DONE" || fail "the shell did not answer while the program was stopped"
key "fg" Enter
expect_screen "$WORK/before.txt" "the screen was not drawn again after fg"
[[ $(tty_modes) == *"-icanon -echo"* ]] || fail "raw mode not taken back after fg: $(tty_modes)"

key Enter  # ends the answer typed before the stop
wait_for "Enter filespec of Grid-save file" || fail "the dialogue did not go on after fg"
[[ $(pane_row 3) == "Do you have an existing grid-save file <N>"*"? n" ]] || fail "row 3: '$(pane_row 3)'"
pane | head -n 25 >"$WORK/before.txt"

key C-z
wait_for "Stopped" || fail "Ctrl-Z did not stop the program"
key "fg" Enter
expect_screen "$WORK/before.txt" "the screen was not drawn again after Ctrl-Z and fg"
key "A.GRD" Enter
wait_for "Enter filespec of Control Point file" || fail "the dialogue did not go on after Ctrl-Z"
[[ $(pane_row 5) == "Enter filespec of Grid-save file"*": A.GRD" ]] || fail "row 5: '$(pane_row 5)'"

key C-c
wait_for "shell$" || fail "Ctrl-C did not end the program"
key "echo EXIT\"\"=\$?" Enter
wait_for "EXIT=130" || fail "exit status after Ctrl-C: $(pane | grep -F EXIT=)"
expect_terminal_restored

key "clear; sh -c \"'$BINARY'; echo EXIT\\\"\\\"=\\\$?\"" Enter
wait_for "press any key to continue..." || fail "no title screen under sh"
pane | head -n 25 >"$WORK/before.txt"
pid=$(program_pid)
[[ -n $pid ]] || fail "the program's pid was not found under sh"
kill -TSTP "$pid"
for _ in {1..50}; do [[ $(ps -o stat= -p "$pid") == T* ]] && break; sleep 0.1; done
[[ $(ps -o stat= -p "$pid") == T* ]] || fail "the program is not stopped under sh"
[[ $(tty_modes) == *"icanon echo"* ]] || fail "stopped, the terminal is not in the modes found at start: $(tty_modes)"
kill -CONT "$pid"
expect_screen "$WORK/before.txt" "the screen was not drawn again after SIGCONT"
[[ $(tty_modes) == *"-icanon -echo"* ]] || fail "raw mode not taken back after SIGCONT: $(tty_modes)"
key Space
wait_for "Do you have an existing grid-save file <N>" || fail "the title screen's wait did not go on"
kill -TERM "$pid"  # the shell would end too on Ctrl-C
wait_for "EXIT=143" || fail "exit status under sh: $(pane | grep -F EXIT=)"
expect_terminal_restored
finish
