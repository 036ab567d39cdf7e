#!/usr/bin/env bash
# "LPT1:" on a machine without a printer device: the built program hands the
# printer's bytes to the print spooler's clients found on the search path.
# Stand-in `lpstat` and `lp` capture the jobs; together they must hold the
# set-up, the map exactly as a text file gets it (without the file's end
# mark) and the reset, and equal the printer stream kartovan-tools writes
# with map --printer. A spooler without a default destination, or with no
# clients at all, leaves the device unavailable.
BINARY=$(realpath "$1")
TOOLS=$(realpath "$3")
source "$(dirname "$0")/checks.sh"

if [[ -e /dev/usb/lp0 || -e /dev/lp0 ]]; then
  echo "SKIP: this machine has a printer device, which the program uses before a spooler"
  exit 0
fi

mkdir "$WORK/bin"
cat > "$WORK/bin/lpstat" <<'SCRIPT'
#!/bin/sh
[ "$1" = -d ] || exit 2
cat "$(dirname "$0")/report"
SCRIPT
cat > "$WORK/bin/lp" <<'SCRIPT'
#!/bin/sh
here=$(dirname "$0")
echo "$@" >> "$here/arguments"
n=$(( $(cat "$here/count" 2>/dev/null || echo 0) + 1 ))
echo $n > "$here/count"
cat > "$here/job$n"
SCRIPT
chmod +x "$WORK/bin/lpstat" "$WORK/bin/lp"
echo "system default destination: epson" > "$WORK/bin/report"

# Two rows of three nodes at 10 characters and 8 lines per inch.
printf '"Spooled map"\r\n0,100,0,50,0,20,16.66667,0,0,0,0,0,0,2,0,3,1,2,55.9017,0,10,8\r\n0.5,3\r\n2.5,2\r\n4.5,1\r\n1E+32,0\r\n8.5,4\r\n10.5,2\r\n\032' > "$WORK/G.GRD"

# Contours G.GRD to the destination $1 with the search path $2.
contour() {
  printf ' y\rG.GRD\r%s\r\r ' "$1" | (cd "$WORK" && timeout 20 env PATH="$2" "$BINARY") > "$WORK/transcript" 2>&1
  status=$?
}

contour "lpt1:" "$WORK/bin:$PATH"
[[ $status == 0 ]] || fail "printing through the spooler: exit status $status"
grep -qxF "Map finished." "$WORK/transcript" || fail "the map did not finish: $(tail -3 "$WORK/transcript")"
[[ $(cat "$WORK/bin/count" 2>/dev/null) == 2 ]] || fail "expected two jobs, the map and the reset"
[[ $(cat "$WORK/bin/arguments") == $'-s -o raw\n-s -o raw' ]] || fail "lp arguments: $(cat "$WORK/bin/arguments")"

# The file destination asks for a confirmation first.
printf ' y\rG.GRD\rMAP.TXT\ry\r\r ' | (cd "$WORK" && timeout 20 "$BINARY") > /dev/null 2>&1
{
  printf '\033@\r\n\0333\033\r\n'
  head -c -1 "$WORK/MAP.TXT"
  printf '\033@\r\n'
} > "$WORK/expected"
cat "$WORK/bin/job1" "$WORK/bin/job2" > "$WORK/spooled"
cmp -s "$WORK/expected" "$WORK/spooled" || fail "the spooled bytes differ from the printer's: $(cmp "$WORK/expected" "$WORK/spooled")"
"$TOOLS" map "$WORK/G.GRD" -o "$WORK/tools.prn" --printer || fail "kartovan-tools map --printer"
cmp -s "$WORK/tools.prn" "$WORK/spooled" || fail "the spooled bytes differ from map --printer's"

# No default destination, or no spooler at all: error 68 as before.
echo "no system default destination" > "$WORK/bin/report"
rm -f "$WORK/bin/count"
contour "lpt1:" "$WORK/bin:$PATH"
grep -qxF "ERROR--Device specified is unavialable." "$WORK/transcript" || fail "no default destination: not unavailable"
[[ -e $WORK/bin/count ]] && fail "a job was submitted without a default destination"
mkdir "$WORK/empty"
contour "lpt1:" "$WORK/empty"
grep -qxF "ERROR--Device specified is unavialable." "$WORK/transcript" || fail "no spooler clients: not unavailable"

finish
