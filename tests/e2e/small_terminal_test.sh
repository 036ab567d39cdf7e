#!/usr/bin/env bash
# A terminal smaller than 80 x 25 gets a clear message instead of a broken
# layout, and the program ends with status 3 (it could not run) without
# drawing anything.
BINARY=$(realpath "$1")
source "$(dirname "$0")/tmux_support.sh"

start_pane
tmx resize-window -t e2e -x 70 -y 20 2>/dev/null || tmx resize-pane -t e2e -x 70 -y 20
run_program
wait_for "EXIT=" || fail "the program did not end in a small terminal"
wait_for "EXIT=3" 1 || fail "exit status: $(pane | grep -F EXIT=)"
pane | grep -qF "the program needs at least 80x25" || fail "no message about the terminal size"
pane | grep -qF "KARTOVAN Ver. 2.0" && fail "the title screen was drawn"
expect_terminal_restored
finish
