#!/usr/bin/env bash
# How long the built program takes to end after SIGINT, SIGTERM or SIGHUP in
# each of its long loops over endless input: loading a control point file of
# NUL bytes, the end-of-data look-ahead over endless empty lines, scanning an
# endless trend-surface grid-save file, and drawing a map on a standard
# output that nobody reads. Prints the milliseconds from the signal to the
# end of the process (minimum, median, maximum over RUNS runs per loop and
# signal), the exit status and the peak memory.
#
#   bash bench/interrupt_latency.sh [BINARY] [RUNS]    (default build/kartovan, 5)
set -uo pipefail
set -m  # background runs get SIGINT like foreground ones

root=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$root/build/kartovan}")
runs=${2:-5}
work=$(mktemp -d)
feeders=()
trap 'for p in "${feeders[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
cd "$work" || exit 1

keys_of() {
  case $1 in
    load) printf ' \rG.GRD\r/dev/zero\rZero\r\r' ;;
    look-ahead) printf ' \rG.GRD\rlines.xyz\rLines\r\r' ;;
    scan) printf ' y\rscan.grd\r' ;;
    draw) printf ' y\rbig.grd\r\ry\r\r ' ;;
  esac
}

# Endless inputs through FIFOs, fed again for every run.
feed() {
  case $1 in
    look-ahead)
      rm -f lines.xyz && mkfifo lines.xyz
      { printf '1 2 3\r\n'; yes ''; } > lines.xyz 2>/dev/null &
      feeders+=("$!") ;;
    scan)
      rm -f scan.grd && mkfifo scan.grd
      { printf '"Scan"\r\n0,1,0,1,0,1,1,0,0,0,0,0,0,2,0,2,1,3,1,1,10,8\r\n'; yes '1,1'; } > scan.grd 2>/dev/null &
      feeders+=("$!") ;;
    draw)
      [[ -f big.grd ]] || {
        printf '"Big"\r\n0,399,0,399,0,100,1,0,0,0,0,0,0,400,0,400,1,2,300,0,10,8\r\n'
        awk 'BEGIN { for (r = 0; r < 400; r++) for (c = 0; c < 400; c++) printf "%d,1\r\n", (r * 7 + c * 3) % 101 }'
        printf '\032'
      } > big.grd ;;
  esac
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

printf '%-11s %-7s %8s %8s %8s  %-7s %s\n' loop signal min median max status "peak KiB"
for loop in load look-ahead scan draw; do
  for signal in INT TERM HUP; do
    times=()
    statuses=()
    peak=0
    for ((i = 0; i < runs; i++)); do
      feed "$loop"
      rm -f screen && mkfifo screen
      exec 4<>screen  # the standard output nobody reads
      keys_of "$loop" > keys
      "$binary" <keys >screen 2>/dev/null &
      pid=$!
      sleep 0.7
      sample=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      ((${sample:-0} > peak)) && peak=$sample
      # The draw loop must be held by the full pipe; the others drain it.
      [[ $loop == draw ]] || { timeout 0.1 cat <&4 >/dev/null; }
      start=$(now_ms)
      kill -s "$signal" "$pid"
      while kill -0 "$pid" 2>/dev/null && (($(now_ms) - start < 5000)); do sleep 0.001; done
      times+=($(($(now_ms) - start)))
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      statuses+=($?)
      exec 4>&-
      for p in "${feeders[@]}"; do kill "$p" 2>/dev/null; done
      feeders=()
    done
    sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    printf '%-11s SIG%-4s %8s %8s %8s  %-7s %s\n' "$loop" "$signal" "${sorted[0]}" \
      "${sorted[$((runs / 2))]}" "${sorted[$((runs - 1))]}" "$(printf '%s\n' "${statuses[@]}" | sort -u | tr '\n' ' ')" "$peak"
  done
done
