#!/usr/bin/env bash
# A run ended by a signal in the middle of a prompt, in a real terminal:
# Ctrl-C (SIGINT), then SIGTERM and SIGHUP sent to the program. Each time
# the program exits with 128 + the signal and the terminal is restored.
BINARY=$(realpath "$1")
source "$(dirname "$0")/tmux_support.sh"

start_pane

start_at_first_question() {
  run_program
  wait_for "press any key to continue..." || fail "no title screen"
  tmx send-keys -t e2e Space
  wait_for "Do you have an existing grid-save file <N>" || fail "no File Identification screen"
  tmx send-keys -t e2e "ab"  # in the middle of typing an answer
  wait_for "? ab" || fail "the typed answer is not echoed"
}

start_at_first_question
tmx send-keys -t e2e C-c
wait_for "EXIT=" || fail "Ctrl-C did not end the program"
wait_for "EXIT=130" 1 || fail "exit status after Ctrl-C: $(pane | grep -F EXIT=)"
expect_terminal_restored

for signal in TERM:143 HUP:129; do
  name=${signal%:*}
  status=${signal#*:}
  start_at_first_question
  pid=$(program_pid)
  [[ -n $pid ]] || fail "the program's pid was not found"
  kill -s "$name" "$pid"
  wait_for "EXIT=" || fail "SIG$name did not end the program"
  wait_for "EXIT=$status" 1 || fail "exit status after SIG$name: $(pane | grep -F EXIT=)"
  expect_terminal_restored
done
finish
