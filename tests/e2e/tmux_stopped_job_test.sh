#!/usr/bin/env bash
# A stopped program ended from the shell: `kill %1` sends SIGTERM and then
# SIGCONT to a stopped job, which goes on in the background, where the
# terminal belongs to the shell. The program must end without
# touching the terminal again: no wait for the terminal, no drawing over
# the shell's screen, the shell's modes kept. The same for a job put in the
# background with `bg` first, for SIGHUP, and for a program started in the
# background. First, a stop that the shell saw before the program did.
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
  # Ended: gone, or a zombie until the shell collects it.
  ended() { [[ $(ps -o stat= -p "$pid") == "" || $(ps -o stat= -p "$pid") == Z* ]]; }
  for _ in {1..50}; do ended && break; sleep 0.1; done
  ended || fail "kill -$signal %1 did not end the stopped program ($(ps -o stat=,wchan= -p "$pid"))"
  # Nothing of the program's screen drawn over the shell's after the clear.
  pane | grep -qF -e "=====" -e "KARTOVAN" && fail "the program drew on the shell's screen after kill -$signal %1"
  local told=""
  for _ in {1..5}; do
    key "jobs; echo JOBS\"\"-DONE" Enter
    wait_for "JOBS-DONE" || fail "the shell did not answer after kill -$signal %1"
    pane | grep -qE "^\[1\]\+ +Exit $status " && { told=yes; break; }
    sleep 1
  done
  [[ -n $told ]] || fail "the shell did not tell exit status $status after kill -$signal %1"
  expect_terminal_restored
}

# Under a parent that stops first (as `make run` does: make is stopped by
# the suspend key at once, the program takes its stop up a moment later),
# the shell already holds the terminal when the program stops: `fg` must
# bring the program back at once, screen drawn, nothing written meanwhile.
stop_under_parent() {
  key "clear; sh -c \"'$BINARY'; true\"" Enter
  wait_for "press any key to continue..." || fail "no title screen under sh"
  key Space
  wait_for "Do you have an existing grid-save file <N>" || fail "no File Identification screen under sh"
  pane | head -n 25 >"$WORK/before.txt"
  pid=$(program_pid)
  [[ -n $pid ]] || fail "the program's pid was not found under sh"
  local parent
  parent=$(ps -o ppid= -p "$pid" | tr -d ' ')
  kill -TSTP "$parent"
  wait_for "Stopped" || fail "the parent did not stop"
  kill -TSTP "$pid"
  for _ in {1..50}; do [[ $(ps -o stat= -p "$pid") == T* ]] && break; sleep 0.1; done
  [[ $(ps -o stat= -p "$pid") == T* ]] || fail "the program did not stop under the stopped parent"
  [[ $(pane | grep -c Stopped) == 1 && $(pane | grep -c 'File Identification') == 1 ]] ||
    fail "the program wrote on the terminal the shell had taken"
  key "fg" Enter
  expect_screen "$WORK/before.txt" "the screen was not drawn again after fg under a stopped parent"
  [[ $(ps -o stat= -p "$pid") == [SR]* ]] || fail "after fg the program is $(ps -o stat= -p "$pid"), not running"
  key C-c
  wait_for "shell$" || fail "Ctrl-C did not end the program under sh"
}

start_pane
stop_under_parent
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
finish
