# Sourced by every end-to-end script for what they share:
#
#   $WORK                a scratch folder, removed (permissions restored
#                        first) when the script exits
#   stop_at_exit PID     kills a process the script started, if it still
#                        runs when the script exits
#   at_exit COMMAND      runs COMMAND when the script exits, before $WORK
#                        is removed
#   fail MESSAGE         tells a failed check and counts it in $failures;
#                        the script goes on, so that it reports every check,
#                        unless stop_at_first_failure=1
#   begin NAME           starts a row of a table of cases, named $row: what
#                        fails until end_row is told under its name;
#                        $row_dir is the row's own folder in $WORK, which
#                        prepare_row fills when the script defines it
#   end_row              PASS [NAME], or what failure_context shows
#   skip_row NAME WHY    tells a row that cannot run here
#   finish [SUMMARY]     exit 1 when a check failed, else PASS [SUMMARY]
#
# A script defines failure_context to show what explains a failure (the
# transcript, the terminal pane); it is shown once per failed row, or at
# the failure when the script stops there.
WORK=$(mktemp -d)
failures=0
stop_at_first_failure=0
row=""
row_failed=0
row_dir=""
_exit_commands=()
_exit_pids=()

_checks_exit() {
  local pid command
  for pid in "${_exit_pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  for command in "${_exit_commands[@]}"; do eval "$command"; done
  chmod -R u+rwx "$WORK" 2>/dev/null
  rm -rf "$WORK"
}
trap _checks_exit EXIT

stop_at_exit() { _exit_pids+=("$1"); }
at_exit() { _exit_commands+=("$1"); }

_show_context() { if declare -F failure_context >/dev/null; then failure_context; fi; }

fail() {
  echo "FAIL${row:+ [$row]}: $*"
  failures=$((failures + 1))
  row_failed=1
  if ((stop_at_first_failure)); then
    _show_context
    exit 1
  fi
}

begin() {
  row=$1
  row_failed=0
  row_dir="$WORK/$(tr -c 'a-zA-Z0-9\n' '_' <<< "$row")"
  mkdir -p "$row_dir"
  if declare -F prepare_row >/dev/null; then prepare_row; fi
}

end_row() {
  if ((row_failed)); then
    _show_context
  else
    echo "PASS [$row]"
  fi
  row=""
  row_failed=0
}

skip_row() { echo "SKIP [$1]: $2"; }

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "PASS${1:+ ($1)}"
  exit 0
}
