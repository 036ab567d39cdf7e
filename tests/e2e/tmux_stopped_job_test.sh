#!/usr/bin/env bash
# A stopped program ended from the shell: `kill %1` sends SIGTERM and then
# SIGCONT to a stopped job, which goes on in the background, where the
# terminal belongs to the shell. The program must end without
# touching the terminal again: no wait for the terminal, no drawing over
# the shell's screen, the shell's modes kept. The same for a job put in the
# background with `bg` first, for SIGHUP, and for a program started in the
# background.
BINARY=$(realpath "$1")
source "$(dirname "$0")/tmux_support.sh"

key() { tmx send-keys -t e2e "$@"; }

# Starts the program alone on its command line and stops it with Ctrl-Z
# at the File Identification screen, an answer half typed.
start_and_stop() {
  key "clear; '$BINARY'" Enter
  wait_for "press any key to continue..." || fail "no title screen"
  key Space
  wait_for "Do you have an existing grid-save file <N>" || fail "no File Identification screen"
  key n
  wait_for "? n" || fail "the typed answer is not shown"
  pid=$(program_pid)
  [[ -n $pid ]] || fail "the program's pid was not found"
  key C-z
  wait_for "Stopped" || fail "Ctrl-Z did not stop the program"
}

# Ends the job with `kill -SIGNAL %1`; the shell tells its exit status
# (128 + the signal) once it is gone.
end_stopped_job() {
  local signal=$1 status=$2
  key "clear; kill -$signal %1" Enter
  for _ in {1..50}; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "kill -$signal %1 did not end the stopped program ($(ps -o stat=,wchan= -p "$pid"))"
  key "jobs; echo JOBS\"\"-DONE" Enter
  wait_for "JOBS-DONE" || fail "the shell did not answer after kill -$signal %1"
  pane | grep -qE "^\[1\]\+ +Exit $status " || fail "the shell did not tell exit status $status after kill -$signal %1"
  # Nothing of the program's screen drawn over the shell's after the clear.
  pane | grep -qF -e "=====" -e "KARTOVAN" && fail "the program drew on the shell's screen after kill -$signal %1"
  expect_terminal_restored
}

start_pane
start_and_stop
end_stopped_job TERM 143

start_and_stop
key "clear; bg; sleep 0.5; jobs" Enter
wait_for "Stopped" 5 || fail "bg: the program did not stop to wait for the terminal"
end_stopped_job TERM 143

start_and_stop
end_stopped_job HUP 129

# Started in the background: it waits, stopped, for the terminal.
key "clear; '$BINARY' &" Enter
for _ in {1..50}; do pid=$(program_pid); [[ -n $pid && $(ps -o stat= -p "$pid") == T* ]] && break; sleep 0.1; done
[[ $(ps -o stat= -p "$pid") == T* ]] || fail "started in the background, the program did not wait for the terminal"
end_stopped_job TERM 143
echo "PASS"
