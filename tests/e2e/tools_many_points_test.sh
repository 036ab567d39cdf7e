#!/usr/bin/env bash
# kartovan-tools grid past 1000 points: without the new options a run keeps
# the 1000-point rule and its bytes; the point limit takes more; the index
# of the points gives the bytes of the loop over all points within the
# radius; a node using more points than a record counts fails before the
# output appears; refused option values.
SOURCE=$(realpath "$2")
TOOLS=$(realpath "$3")
source "$SOURCE/tests/e2e/checks.sh"
cd "$WORK" || exit 1

# Points on a 1000 x 1000 square from a fixed sequence, some repeated.
points() {
  awk -v n="$1" 'BEGIN { s = 7; for (i = 1; i <= n; i++) {
    s = (s * 1103515245 + 12345) % 2147483648; x = s % 100000 / 100
    s = (s * 1103515245 + 12345) % 2147483648; y = s % 100000 / 100
    printf "%.2f %.2f %.3f\n", x, y, (x * 0.37 + y * 0.11) % 89
    if (i % 9 == 0) printf "%.2f %.2f %.3f\n", x, y, (x + y) % 13 } }'
}
points 5000 > p.txt
head -1000 p.txt > first1000.txt
head -3000 p.txt > first3000.txt

# run ARGS...: status and standard error of one run.
run() {
  timeout 120 "$TOOLS" "$@" > /dev/null 2> errors.txt
  status=$?
}
same() { cmp -s "$1" "$2" || fail "$3: $1 and $2 differ"; }

run grid p.txt -o default.grd --radius 60
[[ $status == 0 ]] || fail "default run: status $status"
grep -qF "Control points number more than 1000--only first 1000 used" errors.txt || fail "default run: no limit message"
run grid first1000.txt -o first1000.grd --radius 60
same default.grd first1000.grd "the 1000-point rule"
run grid p.txt -o limit1000.grd --radius 60 --point-limit 1000
same default.grd limit1000.grd "--point-limit 1000"

run grid p.txt -o limit3000.grd --radius 60 --point-limit 3000
grep -qF "more than 3000--only first 3000 used" errors.txt || fail "--point-limit 3000: no limit message"
run grid first3000.txt -o none3000.grd --radius 60 --point-limit none
same limit3000.grd none3000.grd "--point-limit 3000"

# The lane kernels over the index's points, the search of every node and
# the one-node loop over the points it found: the same bytes.
for radius in 25 60 400; do
  run grid p.txt -o all$radius.grd --point-limit none --radius $radius --scale 40 --v-spacing 10
  [[ $status == 0 ]] || fail "radius $radius: status $status"
  run grid p.txt -o search$radius.grd --point-limit none --radius $radius --scale 40 --v-spacing 10 --max-points 99999
  same all$radius.grd search$radius.grd "radius $radius, through the search"
done
run grid p.txt -o nearest.grd --point-limit none --radius 60 --max-points 12 --min-points 3 --sectors 8 --min-per-sector 1
[[ $status == 0 ]] || fail "search options: status $status"
cmp -s nearest.grd all60.grd && fail "the search options change nothing"

# 40000 points within the default radius of every node: a record cannot
# count them, so the run fails with the overflow and writes nothing.
points 36000 > many.txt
run grid many.txt -o overflow.grd --point-limit none
[[ $status == 1 ]] || fail "overflow: status $status"
grep -qF "Overflow" errors.txt || fail "overflow: '$(cat errors.txt)' does not tell it"
[[ -e overflow.grd ]] && fail "overflow: the output was written"
[[ -z $(find . -name '.*' -type f) ]] || fail "overflow: temporary files left"
run grid many.txt -o bounded.grd --point-limit none --max-points 50
[[ $status == 0 ]] || fail "--max-points 50 on 40000 points: status $status"

# The summary line of a block reduction: points merged into another's
# block point are neither outside the limits nor beyond the cap; block
# points past the point limit are beyond it.
printf '1 1 1\n2 2 2\n15 1 3\n16 2 4\n1 15 5\n2 16 6\n' > blocks.txt
for row in "--block mean 10|accepted 3, header lines 0, missing 0, outside the limits 0, beyond the cap 0, merged into blocks 3" \
  "--block median 10 --point-limit 2|accepted 2, header lines 0, missing 0, outside the limits 0, beyond the cap 1, merged into blocks 3" \
  "--limits 0 0 20 10 --block mean 10|accepted 2, header lines 0, missing 0, outside the limits 2, beyond the cap 0, merged into blocks 2"; do
  # shellcheck disable=SC2086
  run grid blocks.txt -o blocks.grd ${row%%|*}
  [[ $status == 0 ]] || fail "${row%%|*}: status $status"
  grep -qF "read 6, ${row#*|}" errors.txt || fail "${row%%|*}: summary '$(cat errors.txt)'"
done

for refused in "--point-limit 0" "--point-limit lots" "--max-points 0" "--max-points -3" "--sectors 6" \
  "--min-per-sector 2" "--block mode 5" "--block mean 0" "--max-points 5 --min-points 6" \
  "--algorithm 3 --max-points 5"; do
  # shellcheck disable=SC2086
  run grid p.txt -o refused.grd $refused
  [[ $status == 2 ]] || fail "$refused: status $status, wanted 2"
done

"$TOOLS" grid --help | grep -qF -- "--max-points bounds" || fail "grid --help does not say what bounds the count"

exit $((failures > 0))
