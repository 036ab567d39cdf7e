# Helpers for the end-to-end tests that run the program in a real terminal:
# a tmux server of its own (its own socket), one pane (80 x 25 unless told)
# running a plain shell, bounded waits on what the pane shows. Sourced by
# the *_test.sh scripts after they set BINARY.
#
#   start_pane [C R]     starts the server and the shell, in a scratch folder ($WORK)
#   stop_pane            stops the server
#   run_program          types "<binary>; echo EXIT=$?" into the shell
#   wait_for TEXT [S]    waits up to S seconds (10) until the pane shows TEXT
#   pane_row N           row N (from 1) of the pane, as tmux shows it
#
# The checks of checks.sh, stopping at the first failure (what follows
# would wait on a pane that went wrong) and showing the pane there.

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
stop_at_first_failure=1
SOCKET="kartovan-e2e-$$-$RANDOM"

stop_pane() {
  tmux -L "$SOCKET" kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCKET"
}
at_exit stop_pane

tmx() { tmux -L "$SOCKET" "$@"; }

pane() { tmx capture-pane -p -t e2e; }

failure_context() {
  echo "---- pane ----"
  pane 2>/dev/null | cat -A
  echo "--------------"
}

start_pane() {
  command -v tmux >/dev/null || fail "tmux is not installed"
  tmx -f /dev/null new-session -d -s e2e -x "${1:-80}" -y "${2:-25}" -c "$WORK" \
    "env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$WORK PS1='shell\$ ' bash --norc --noprofile" ||
    fail "tmux did not start"
  wait_for 'shell$' || fail "the shell did not start"
}

run_program() {
  # The quotes keep the typed command line from reading as the program's end.
  tmx send-keys -t e2e "clear; '$BINARY'; echo EXIT\"\"=\$?" Enter
}

wait_for() {
  local text=$1 seconds=${2:-10}
  local tries=$((seconds * 10))
  while ((tries-- > 0)); do
    pane | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

pane_row() { pane | sed -n "${1}p"; }

# Waits up to 10 seconds until the pane's first rows are exactly the lines
# of the file $1; fails with message $2 and the difference.
expect_screen() {
  local tries=100 rows
  rows=$(wc -l <"$1")
  while ((tries-- > 0)); do
    diff -q "$1" <(pane | head -n "$rows") >/dev/null && return 0
    sleep 0.1
  done
  diff "$1" <(pane | head -n "$rows") | cat -A
  fail "$2"
}

# The pid of the program, started by the pane's shell or by a command of it.
program_pid() {
  local parents children pid
  parents=$(tmx display-message -p -t e2e '#{pane_pid}')
  while [[ -n $parents ]]; do
    children=""
    for pid in $parents; do
      [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$BINARY" ]] && { echo "$pid"; return; }
      children+=" $(pgrep -P "$pid")"
    done
    parents=$(echo $children)
  done
}

# Checks in the pane's shell that echo and canonical input are on again.
expect_terminal_restored() {
  tmx send-keys -t e2e "clear; stty -a | tr ' ' '\\n' | grep -xE -- '-?(echo|icanon|isig)' | tr '\\n' ' '; echo STTY\"\"-DONE" Enter
  wait_for STTY-DONE || fail "the shell did not answer after the program ended"
  local modes
  modes=$(pane | grep -F 'STTY-DONE')
  [[ $modes == *"icanon isig echo"* || $modes == *"isig icanon echo"* ]] ||
    fail "terminal modes after the end: '$modes', expected echo, icanon and isig on"
}
