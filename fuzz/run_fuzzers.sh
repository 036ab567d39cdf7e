#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded
# time over its seed corpus in fuzz/corpus/<target>/; the readers of files
# spend a third of it on inputs of a megabyte and more. A crash, a broken
# rule, a leak or a run slower than the time limit fails the script; the
# input that did it is kept in <build>/fuzz-artifacts/<target>/.
#
#   fuzz/run_fuzzers.sh SECONDS [TARGET...]     e.g. fuzz/run_fuzzers.sh 10
#
# TARGET is a file name of fuzz/ without "_fuzz.cpp" (number_grammar, ...);
# all targets run when none is named. FUZZ_JOBS targets run at the same
# time (default 1), FUZZ_BUILD names the build folder (default build-fuzz),
# JOBS the compile jobs (default all cores).
# New inputs found go to a scratch folder, so the corpus in the repository
# stays the small hand-made one.
set -euo pipefail

seconds=${1:?usage: fuzz/run_fuzzers.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-1}

# clang and its runtime libraries (libFuzzer and the sanitizers).
packages=()
command -v clang++ >/dev/null || packages+=(clang)
if ((${#packages[@]} == 0)); then
  clang_major=$(clang++ -dumpversion | cut -d. -f1)
  dpkg -s "libclang-rt-${clang_major}-dev" >/dev/null 2>&1 || packages+=("libclang-rt-${clang_major}-dev")
fi
if ((${#packages[@]})); then
  echo "installing: ${packages[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${packages[@]}"
  if ! command -v clang++ >/dev/null; then exit 1; fi
  clang_major=$(clang++ -dumpversion | cut -d. -f1)
  dpkg -s "libclang-rt-${clang_major}-dev" >/dev/null 2>&1 || apt-get install -y -q "libclang-rt-${clang_major}-dev"
fi

if (($# == 0)); then
  set -- $(cd "$root/fuzz" && ls -- *_fuzz.cpp | sed 's/_fuzz\.cpp$//')
fi

cmake -S "$root" -B "$build" -G Ninja -DKARTOVAN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
targets=()
for name in "$@"; do targets+=("${name}_fuzz"); done
cmake --build "$build" --target "${targets[@]}" -j "${JOBS:-$(nproc)}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/started"
mkdir -p "$build/fuzz-logs"

# The whole Contouring Sequence takes whole grid-save files and does the
# most work per input.
max_len_of() { [[ $1 == contouring ]] && echo 8192 || echo 4096; }

# The readers of files also get a run of their own over inputs of a
# megabyte and more, from long seeds and up to 2 MiB, for a third of the
# time: such inputs run slowly, and the short ones find most faults.
long_max_len=2097152
has_long_run() { [[ $1 == field_reader || $1 == control_points || $1 == grid_save ]]; }

# `count` bytes of one byte, named as tr names it ('\0', '\n', ' ').
run_of() { head -c "$2" /dev/zero | tr '\0' "$1"; }
mebibyte=1048576

# Seeds of a megabyte and more, written next to the inputs found, so the
# corpus in the repository stays small: long runs of NUL bytes, blanks and
# empty lines, and a text line too long for a header. Each starts with the
# bytes that choose the target's settings.
long_seeds() {
  local name=$1 into=$2 prefix
  case $name in
    field_reader) prefix='\0\7' ;;
    control_points) prefix='\0\0\0\0\0' ;;
    grid_save) prefix='"Long"\r\n' ;;
  esac
  { printf "$prefix"; run_of '\0' $mebibyte; printf '1 2 3\r\n'; } > "$into/long_nul_bytes"
  { printf "${prefix}1 2 3\r\n"; run_of ' ' $mebibyte; printf '4 5 6\r\n'; } > "$into/long_blanks"
  { printf "$prefix"; run_of '\n' $mebibyte; printf '7 8 9'; } > "$into/long_empty_lines"
  { printf "$prefix"; run_of 'x' $((mebibyte + 4096)); printf '\r\n1 2 3\r\n'; } > "$into/long_text_line"
}

# A run is a target's name, with "+long" for its run over long inputs.
run_target() {
  local run=$1 name=${1%+long}
  local artifacts="$build/fuzz-artifacts/$name/" max_len time=$seconds
  mkdir -p "$artifacts" "$scratch/$run"
  max_len=$(max_len_of "$name")
  if has_long_run "$name"; then
    if [[ $run == *+long ]]; then
      long_seeds "$name" "$scratch/$run"
      max_len=$long_max_len
      time=$((seconds / 3 > 0 ? seconds / 3 : 1))
    else
      time=$((seconds - seconds / 3))
    fi
  fi
  "$build/fuzz/${name}_fuzz" "$scratch/$run" "$root/fuzz/corpus/$name" \
    -max_total_time="$time" -timeout=25 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="$artifacts" -print_final_stats=1 >"$build/fuzz-logs/$run.log" 2>&1
}

# One line per run: executions, coverage, corpus and what was found.
summarise() {
  local name=$1 status=$2 log="$build/fuzz-logs/$1.log"
  local runs cov found
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -n 1 || true)
  found=$(find "$build/fuzz-artifacts/${name%+long}" -type f -newer "$scratch/started" | wc -l)
  printf '%-21s %s  executions: %s  %s  new artifacts: %s\n' "$name" \
    "$([[ $status == 0 ]] && echo ok || echo "FAILED($status)")" "${runs:-?}" "${cov:-cov: ?}" "$found"
  if [[ $status != 0 ]]; then
    grep -E 'broken rule|ERROR: |SUMMARY|Test unit written' "$log" | head -n 8 | sed 's/^/    /'
  fi
}

runs=()
for name in "$@"; do
  runs+=("$name")
  if has_long_run "$name"; then runs+=("$name+long"); fi
done

declare -A status
pending=("${runs[@]}")
running=()
while ((${#pending[@]} > 0 || ${#running[@]} > 0)); do
  while ((${#pending[@]} > 0 && ${#running[@]} < jobs)); do
    name=${pending[0]}
    pending=("${pending[@]:1}")
    run_target "$name" &
    running+=("$name:$!")
  done
  still=()
  for entry in "${running[@]}"; do
    name=${entry%%:*}
    pid=${entry##*:}
    if kill -0 "$pid" 2>/dev/null; then
      still+=("$entry")
    else
      set +e
      wait "$pid"
      status[$name]=$?
      set -e
    fi
  done
  running=("${still[@]+"${still[@]}"}")
  ((${#running[@]} == 0 && ${#pending[@]} == 0)) || sleep 1
done

failures=0
echo "== fuzzing, $seconds s per target (logs in $build/fuzz-logs) =="
for run in "${runs[@]}"; do
  summarise "$run" "${status[$run]}"
  [[ ${status[$run]} == 0 ]] || failures=$((failures + 1))
done
((failures == 0))
