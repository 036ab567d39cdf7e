#!/usr/bin/env bash
# SIGINT in the middle of a large grid, computed on worker threads: the
# program ends within moments with exit status 130 (not an abort from a
# thread left running), and the grid-save file holds whole rows of node
# records and ends with its end-of-file mark.
BINARY=$(realpath "$1")
HERE=$(dirname "$(realpath "$0")")
source "$HERE/checks.sh"
stop_at_first_failure=1

cd "$WORK" || exit 1
# Far more work than the test waits for (see large_grid_points.sh).
source "$HERE/large_grid_points.sh"
large_grid_points points.xyz
printf ' n\rBIG.GRD\rpoints.xyz\rInterrupted\r\r\r\r\r10\r1.665\r\r2\r\r\rn\r' > keys

# Job control, so that the program started in the background does not
# inherit SIGINT as ignored.
set -m
"$BINARY" < keys > transcript 2> errors &
pid=$!
stop_at_exit "$pid"
# Wait until node records are being written (beyond the header).
for ((i = 0; i < 3000; i++)); do
  [[ $(stat -c %s BIG.GRD 2> /dev/null || echo 0) -gt 1000000 ]] && break
  kill -0 "$pid" 2> /dev/null || fail "the program ended before it was interrupted: $(cat errors)"
  sleep 0.01
done
kill -INT "$pid"
for ((i = 0; i < 500; i++)); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.01
done
kill -0 "$pid" 2> /dev/null && fail "the program still runs 5 s after SIGINT"
wait "$pid"
status=$?
[[ $status == 130 ]] || fail "exit status $status after SIGINT"

header=$(sed -n 2p BIG.GRD | tr -d '\r')
[[ $header == *",6000,0,6000,1,2,"* ]] || fail "not a grid of 6000 x 6000 nodes: $header"
[[ $(tail -c 3 BIG.GRD | od -An -c | tr -d ' ') == '\r\n032' ]] || fail "the file does not end with a line end and the mark"
records=$(($(tr -cd '\n' < BIG.GRD | wc -c) - 2))
((records > 0 && records % 6000 == 0)) || fail "$records node records are not whole rows of 6000"
((records < 6000 * 6000)) || fail "the whole grid was written"
finish
