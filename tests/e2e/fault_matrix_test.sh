#!/usr/bin/env bash
# The fault matrix: the built program over a pipe meets every kind of
# failure the error recovery knows, and the control point files people
# have (other line ends, a byte order mark, header lines, missing values)
# and endless ones. Each row checks the program's message in
# the transcript, whether the run goes on, retries or ends, the exit status
# (0 after a normal end, also after errors that were put right; 2 when an
# error ended the run; 1 when piped input ends; 128 + the signal), that a
# partial grid-save or map file is closed with its end mark (except on a full
# disk), and that no input file changes.
#
# Rows that need permissions to stop a read or a write run the program as
# the user "nobody" when the test runs as root (root reads and writes
# anything), or are skipped with the reason when that is not possible.
BINARY=$(realpath "$1")
SOURCE=$(realpath "$2")
source "$(dirname "$0")/checks.sh"
chmod 755 "$WORK"
set -m  # background runs get SIGINT like foreground ones

# Each row runs in its own folder $dir, with a copy of the sample points.
prepare_row() {
  dir=$row_dir
  chmod 755 "$dir"
  cp "$SOURCE/examples/topo_davis_52.xyz" "$dir/pts.xyz"
  chmod 644 "$dir/pts.xyz"
}
failure_context() {
  echo "---- transcript of [$row] ----"
  tail -n 25 "$dir/transcript" 2>/dev/null
  echo "---- standard error ----"
  cat "$dir/errors" 2>/dev/null
  echo "------------------------"
}

# Keystrokes: each argument is an answer ended by Enter; "@" alone is one
# key for a key wait.
keys() {
  local out="" answer
  for answer in "$@"; do
    if [[ $answer == @ ]]; then out+=" "; else out+="$answer"$'\r'; fi
  done
  printf '%s' "$out"
}

# The program as a user whose permissions count.
unprivileged=()
can_drop_rights=1
if (($(id -u) == 0)); then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    unprivileged=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    can_drop_rights=0
  fi
fi

# Runs the program in $dir on piped keys: sets status; the transcript and
# standard error are in $dir.
run() {
  (cd "$dir" && printf '%s' "$1" | timeout 60 "${@:2}" "$BINARY" >transcript 2>errors)
  status=$?
}

# A run whose keys are given a part at a time, for a retry that the test
# puts right before the key that starts it again.
start() {
  rm -f "$dir/keys"
  mkfifo "$dir/keys"
  (cd "$dir" && exec timeout 60 "$@" "$BINARY" <keys >transcript 2>errors) &
  run_pid=$!
  stop_at_exit "$run_pid"
  exec 3>"$dir/keys"
}
send() { printf '%s' "$1" >&3; }
finish() {
  exec 3>&-
  wait "$run_pid"
  status=$?
}

# Waits until the transcript holds `line` at least `count` (1) times.
wait_for_line() {
  local line=$1 count=${2:-1} tries=100
  while ((tries-- > 0)); do
    (($(grep -cxF -- "$line" "$dir/transcript" 2>/dev/null) >= count)) && return 0
    sleep 0.1
  done
  fail "no line '$line' ($count times) within 10 s"
  return 1
}

expect_line() { grep -qxF -- "$1" "$dir/transcript" || fail "no line '$1'"; }
expect_no_line() { grep -qxF -- "$1" "$dir/transcript" && fail "unexpected line '$1'"; }
expect_count() {
  local count
  count=$(grep -cxF -- "$1" "$dir/transcript")
  [[ $count == "$2" ]] || fail "line '$1' $count times, expected $2"
}
expect_status() { [[ $status == "$1" ]] || fail "exit status $status, expected $1 (124 is the time limit)"; }
expect_no_errors() { [[ ! -s $dir/errors ]] || fail "standard error: $(cat "$dir/errors")"; }
expect_input_ended() {
  expect_status 1
  [[ $(cat "$dir/errors") == "kartovan: input ended before the program finished" ]] ||
    fail "standard error: '$(cat "$dir/errors")'"
}
# The last line of the transcript (a prompt waits on its row).
expect_last_line() {
  [[ $(tail -n 1 "$dir/transcript") == "$1" ]] || fail "last line '$(tail -n 1 "$dir/transcript")', expected '$1'"
}

checksum() { cksum < "$1"; }
remember() { before=$(checksum "$dir/$1"); remembered=$1; }
expect_unchanged() { [[ $(checksum "$dir/$remembered") == "$before" ]] || fail "$remembered was changed"; }

last_byte() { tail -c 1 "$1" | od -An -tx1 | tr -d ' '; }
expect_end_mark() {
  [[ -f $1 ]] || { fail "no file $1"; return; }
  [[ $(last_byte "$1") == 1a ]] || fail "$(basename "$1") does not end with 0x1A"
}

# node records a grid-save file holds, and those its header asks for.
records_of() { tr -d '\032' < "$1" | awk 'END { print NR - 2 }'; }
records_wanted() {
  awk -F, 'NR == 2 { n = $16; s = $17; per = int((n - 1) / s) + 1 + ((n - 1) % s ? 1 : 0); print $14 * per; exit }' "$1"
}
expect_complete_grid() {
  expect_end_mark "$1"
  local have want
  have=$(records_of "$1")
  want=$(records_wanted "$1")
  [[ $have == "$want" ]] || fail "$(basename "$1") holds $have node records, its header asks for $want"
}

# The answers of a whole run from pts.xyz with the defaults, no map.
title_and_names() { keys @ "" "$1" "$2"; }
data_input() { keys "Davis" "" "" @; }
gridding_defaults() { keys "" "" "" "" "" "" @; }

# The non-recoverable report as the transcript shows it.
report() { printf 'ERROR %s non-recoverable--called from line %s' "$1" "$2"; }

# ---------------------------------------------------------------------------
# The control point file.

begin "control point file missing"
remember pts.xyz
run "$(title_and_names G.GRD NOPE.XYZ)$(keys pts.xyz)$(data_input)$(gridding_defaults)$(keys n)"
expect_line "ERROR--Control Point file not found--please respecify"
expect_line "$(printf '%-59s: %s' 'Enter filespec of Control Point file' pts.xyz)"
expect_count "Data Input Sequence$(printf '=%.0s' {1..61})" 2
expect_status 0
expect_no_errors
expect_complete_grid "$dir/G.GRD"
expect_unchanged
end_row

begin "control point file unreadable"
if ((!can_drop_rights)); then
  skip_row "$row" "running as root without setpriv: permissions do not stop root's reads"
else
  chmod 000 "$dir/pts.xyz"
  cp "$SOURCE/examples/topo_davis_52.xyz" "$dir/other.xyz"
  chmod 777 "$dir"
  remember other.xyz
  run "$(title_and_names G.GRD pts.xyz)$(keys other.xyz)$(data_input)$(gridding_defaults)$(keys n)" "${unprivileged[@]}"
  expect_line "ERROR--Control Point file not found--please respecify"
  expect_status 0
  expect_complete_grid "$dir/G.GRD"
  expect_unchanged
  [[ $(stat -c %a "$dir/pts.xyz") == 0 ]] || fail "the unreadable file's mode changed"
  end_row
fi

begin "control point file is a directory"
mkdir "$dir/folder.xyz"
remember pts.xyz
run "$(title_and_names G.GRD folder.xyz)$(keys pts.xyz)$(data_input)$(gridding_defaults)$(keys n)"
expect_line "ERROR--Control Point file not found--please respecify"
expect_status 0
expect_complete_grid "$dir/G.GRD"
expect_unchanged
end_row

begin "control point file empty"
: > "$dir/empty.xyz"
remember empty.xyz
run "$(title_and_names G.GRD empty.xyz)$(keys "Davis" "" "")"
expect_line "ERROR--Input Control Point file empty"
expect_status 2
expect_no_errors
[[ -e $dir/G.GRD ]] && fail "a grid-save file was created"
expect_unchanged
end_row

begin "control point file ends inside a point"
printf '1 2 3\r\n4 5 6\r\n7 8' > "$dir/short.xyz"
remember short.xyz
run "$(title_and_names G.GRD short.xyz)$(keys "Davis" "")@"
expect_line "$(report 62 2073)"
expect_line "press any key to terminate program..."
expect_status 2
expect_no_errors
expect_unchanged
end_row

begin "control point numbers out of range"
printf '1 2 3\r\n4 1E+39 6\r\n' > "$dir/huge.xyz"
remember huge.xyz
run "$(title_and_names G.GRD huge.xyz)$(keys "Davis" "")@"
expect_line "$(report 6 2073)"
expect_line "press any key to terminate program..."
expect_status 2
expect_unchanged
end_row

# ---------------------------------------------------------------------------
# Control point files as people have them: each gives the sample's own
# grid-save file, byte for byte.

count_line() { printf '%-59s= %s' "$1" "$2"; }

begin "grid-save file of the sample as it is shipped"
run "$(title_and_names G.GRD pts.xyz)$(data_input)$(gridding_defaults)$(keys n)"
expect_status 0
expect_no_line "$(count_line "Header lines skipped" 1)"
sample_grid="$dir/G.GRD"
end_row

# Runs the defaults from `file` and compares its grid-save file with the
# sample's; `read` points read and `header` header lines (0: no such row).
expect_sample_grid() {
  local file=$1 read=$2 header=$3
  remember "$file"
  run "$(title_and_names G.GRD "$file")$(data_input)$(gridding_defaults)$(keys n)"
  expect_status 0
  expect_no_errors
  expect_line "$(count_line "Total number of control points read" "$read")"
  expect_line "$(count_line "Total number of control points accepted" 52)"
  if ((header > 0)); then
    expect_line "$(count_line "Header lines skipped" "$header")"
  else
    expect_no_line "$(count_line "Header lines skipped" 1)"
  fi
  cmp -s "$dir/G.GRD" "$sample_grid" || fail "the grid-save file differs from the sample's"
  expect_unchanged
}

begin "control point file with line feeds only"
tr -d '\r' < "$dir/pts.xyz" > "$dir/lf.xyz"
expect_sample_grid lf.xyz 52 0
end_row

begin "control point file with carriage returns only"
tr -d '\n' < "$dir/pts.xyz" > "$dir/cr.xyz"
expect_sample_grid cr.xyz 52 0
end_row

begin "control point file with a byte order mark"
{ printf '\357\273\277'; cat "$dir/pts.xyz"; } > "$dir/bom.xyz"
expect_sample_grid bom.xyz 52 0
end_row

begin "control point file with header lines (CSV)"
{ printf '\357\273\277"Davis survey"\n"x","y","z (ft)"\n'; tr -d '\r' < "$dir/pts.xyz" | tr ' ' ','; } > "$dir/davis.csv"
expect_sample_grid davis.csv 52 2
end_row

begin "control point file with missing values"
{ cat "$dir/pts.xyz"; printf '3.3 3.3 NA\r\n-,4.4,800\r\n?\t1\tnan\r\n'; } > "$dir/na.xyz"
expect_sample_grid na.xyz 55 0
end_row

begin "map title holding the end mark"
run "$(title_and_names G.GRD pts.xyz)$(keys $'Davis\x1a1986' "" "" @)$(gridding_defaults)$(keys y map.txt y "")@"
expect_status 0
expect_line "Map finished."
[[ $(tr -cd '\032' < "$dir/G.GRD" | wc -c) == 1 ]] || fail "the grid-save file holds 0x1A before its end"
expect_complete_grid "$dir/G.GRD"
grep -qaF " PANEL 1 OF 1           Davis 1986" "$dir/map.txt" || fail "the map does not carry the title"
end_row

# ---------------------------------------------------------------------------
# Writing the grid-save file.

begin "grid-save folder missing"
remember pts.xyz
run "$(title_and_names nofolder/G.GRD pts.xyz)$(data_input)$(gridding_defaults)$(keys G.GRD n)"
expect_line "ERROR--Grid-save file not found--please respecify"
grep -qF "Enter filespec of grid-save file" "$dir/transcript" || fail "no new grid-save name asked"
grep -qF "Gridding operation complete--time now is" "$dir/transcript" || fail "gridding did not go on"
expect_status 0
expect_complete_grid "$dir/G.GRD"
expect_unchanged
end_row

begin "grid-save folder write-protected, then writable"
if ((!can_drop_rights)); then
  skip_row "$row" "running as root without setpriv: a read-only folder does not stop root's writes"
else
  mkdir "$dir/ro"
  chmod 555 "$dir/ro"
  remember pts.xyz
  start "${unprivileged[@]}"
  send "$(title_and_names ro/G.GRD pts.xyz)$(data_input)$(gridding_defaults)"
  if wait_for_line "ERROR--Disk is write-protected."; then
    wait_for_line "press any key when ready to continue..."
    send "@"  # still protected: the same report again
    wait_for_line "press any key when ready to continue..." 2
    chmod 777 "$dir/ro"
    send "@$(keys n)"
  fi
  finish
  expect_count "ERROR--Disk is write-protected." 2
  expect_count "press any key when ready to continue..." 2
  expect_status 0
  expect_complete_grid "$dir/ro/G.GRD"
  expect_unchanged
  end_row
fi

begin "grid-save file on a full disk"
remember pts.xyz
run "$(title_and_names /dev/full pts.xyz)$(data_input)$(gridding_defaults)@"
expect_line "ERROR--Disk is full."
expect_line "press any key to terminate program..."
expect_no_line "Do you want to make a contour map <N>$(printf ' %.0s' {1..22})?"
expect_status 2
expect_unchanged
end_row

# ---------------------------------------------------------------------------
# Reading an existing grid-save file.

# A complete grid-save file of the sample, made once.
begin "grid-save file made for the reading rows"
run "$(title_and_names G.GRD pts.xyz)$(data_input)$(gridding_defaults)$(keys n)"
expect_status 0
expect_complete_grid "$dir/G.GRD"
grid="$dir/G.GRD"
end_row

existing() { keys @ y "$1" "$2" y ""; printf ' '; }

begin "grid-save file ends early"
head -n 1000 "$grid" > "$dir/cut.grd"  # the header and 998 of 2940 node records
remember cut.grd
run "$(existing cut.grd map.txt)"
expect_line "ERROR--input grid-save file internal error"
expect_no_line "Map finished."
expect_status 2
expect_no_errors
expect_end_mark "$dir/map.txt"
expect_unchanged
end_row

begin "grid-save file ends inside a node record"
head -c 20000 "$grid" > "$dir/cut.grd"
[[ $(tail -c 2 "$dir/cut.grd") != $'\r\n' ]] || fail "the cut fell on a record boundary"
remember cut.grd
run "$(existing cut.grd map.txt)@"
expect_line "$(report 62 5332)"
expect_line "press any key to terminate program..."
expect_no_line "Map finished."
expect_status 2
expect_end_mark "$dir/map.txt"
expect_unchanged
end_row

begin "grid-save file empty"
: > "$dir/empty.grd"
remember empty.grd
run "$(keys @ y empty.grd)"
expect_line "ERROR--Grid-save file empty"
expect_status 2
expect_unchanged
end_row

begin "grid-save file with a short header"
printf '"Short"\r\n.2,6.3,0,6.2,690\r\n' > "$dir/short.grd"
remember short.grd
run "$(keys @ y short.grd)@"
expect_line "$(report 62 5104)"
expect_line "press any key to terminate program..."
expect_status 2
expect_unchanged
end_row

begin "grid-save file with line feeds only"
cp "$grid" "$dir/G.GRD"
run "$(existing G.GRD crlf.txt)"
expect_status 0
tr -d '\r' < "$grid" > "$dir/lf.grd"
remember lf.grd
run "$(existing lf.grd lf.txt)"
expect_status 0
expect_line "Map finished."
cmp -s "$dir/crlf.txt" "$dir/lf.txt" || fail "the map of the LF twin differs"
expect_unchanged
end_row

begin "grid-save file missing"
cp "$grid" "$dir/G.GRD"
remember G.GRD
run "$(keys @ y missing.grd y G.GRD map.txt y "")@"
expect_line "ERROR--Grid-save file not found--please respecify"
expect_count "$(printf '%-59s? %s' 'Do you have an existing grid-save file <N>' y)" 2
expect_line "Map finished."
expect_status 0
expect_end_mark "$dir/map.txt"
expect_unchanged
end_row

# ---------------------------------------------------------------------------
# The map file.

begin "map file on a full disk"
cp "$grid" "$dir/G.GRD"
remember G.GRD
run "$(existing G.GRD /dev/full)@"
expect_line "ERROR--Disk is full."
expect_line "press any key to terminate program..."
expect_no_line "Map finished."
expect_status 2
expect_unchanged
end_row

begin "map folder write-protected, then writable"
if ((!can_drop_rights)); then
  skip_row "$row" "running as root without setpriv: a read-only folder does not stop root's writes"
else
  cp "$grid" "$dir/G.GRD"
  chmod 644 "$dir/G.GRD"
  mkdir "$dir/ro"
  chmod 555 "$dir/ro"
  remember G.GRD
  start "${unprivileged[@]}"
  send "$(existing G.GRD ro/map.txt)"
  if wait_for_line "ERROR--Disk is write-protected."; then
    wait_for_line "press any key when ready to continue..."
    chmod 777 "$dir/ro"
    send "@"
  fi
  finish
  expect_count "ERROR--Disk is write-protected." 1
  expect_line "Map finished."
  expect_status 0
  expect_end_mark "$dir/ro/map.txt"
  grep -qaF " PANEL 1 OF 1 " "$dir/ro/map.txt" || fail "no panel in the map file"
  expect_unchanged
  end_row
fi

# ---------------------------------------------------------------------------
# Piped input that ends at each kind of prompt.

# Prompts as the transcript shows them while they wait: the text, the
# column of the answer marker, the marker without its trailing blank.
prompt_at() { printf '%-*s%s' "$(($2 - 1))" "$1" "$3"; }
input_ends() {
  begin "input ends at a $1"
  printf '1 2 3\r\n4 1E+39 6\r\n' > "$dir/huge.xyz"
  remember pts.xyz
  run "$3"
  expect_input_ended
  expect_last_line "$2"
  if [[ -e $dir/G.GRD ]]; then expect_end_mark "$dir/G.GRD"; fi
  expect_unchanged
  end_row
}
input_ends "key wait (title screen)" "press any key to continue..." ""
input_ends "yes/no question" "$(prompt_at "Do you have an existing grid-save file <N>" 60 "?")" "$(keys @)"
input_ends "text prompt" "$(prompt_at "Enter filespec of Grid-save file" 60 ":")" "$(keys @ "")"
input_ends "number prompt" "$(prompt_at "Enter vertical character spacing <8>" 60 "=")" \
  "$(title_and_names G.GRD pts.xyz)$(data_input)$(keys "")"
input_ends "integer prompt" "$(prompt_at "Enter column skip factor to improve speed <1>" 60 "=")" \
  "$(title_and_names G.GRD pts.xyz)$(data_input)$(keys "" "" "")"
input_ends "key wait (before gridding)" "press any key to commence gridding..." \
  "$(title_and_names G.GRD pts.xyz)$(data_input)$(keys "" "" "" "" "" "")"
input_ends "key wait (end of a report)" "press any key to terminate program..." \
  "$(title_and_names G.GRD huge.xyz)$(keys "Davis" "")"
input_ends "key wait (before the map)" "press any key to begin printing map..." \
  "$(title_and_names G.GRD pts.xyz)$(data_input)$(gridding_defaults)$(keys y map.txt y "")"

# ---------------------------------------------------------------------------
# Signals in the middle of the work.

# Sends the signal to the run once `file` has begun to fill.
signal_when() {
  local signal=$1 file=$2 tries=1000
  while ((tries-- > 0)); do
    [[ -s $dir/$file ]] && break
    sleep 0.01
  done
  kill -s "$signal" "$run_pid"
}

for signal in INT:130 TERM:143; do
  name=${signal%:*}
  begin "SIG$name while gridding"
  cp "$SOURCE/examples/walker_lake_V_470.xyz" "$dir/walker.xyz"
  remember walker.xyz
  # A map scale of 0.1 makes a grid of 22640 rows of 24300 nodes.
  start
  send "$(title_and_names G.GRD walker.xyz)$(keys "Walker" "" "" @ "" "" 0.1 "" "" "" @)"
  signal_when "$name" G.GRD
  finish
  expect_status "${signal#*:}"
  expect_line "Commencing to generate grid--time now is $(grep -oE '[0-9:]+$' <<< "$(grep -F Commencing "$dir/transcript")")"
  expect_no_line "Do you want to make a contour map <N>                      ?"
  expect_end_mark "$dir/G.GRD"
  have=$(records_of "$dir/G.GRD")
  want=$(records_wanted "$dir/G.GRD")
  ((have < want)) || fail "the grid-save file holds $have of $want node records: not interrupted"
  expect_unchanged
  rm -f "$dir/G.GRD"
  end_row
done

# A grid-save file of 400 x 400 nodes drawn in panels of one column each:
# every panel reads the whole file again.
big_grid() {
  {
    printf '"Big"\r\n0,399,0,399,0,100,1,0,0,0,0,0,0,400,0,400,1,2,300,0,10,8\r\n'
    awk 'BEGIN { for (r = 0; r < 400; r++) for (c = 0; c < 400; c++) printf "%d,1\r\n", (r * 7 + c * 3) % 101 }'
    printf '\032'
  } > "$1"
}

for signal in INT:130 TERM:143; do
  name=${signal%:*}
  begin "SIG$name while drawing the map"
  big_grid "$dir/big.grd"
  remember big.grd
  start
  send "$(keys @ y big.grd map.txt y 16)@"
  # The map file receives each panel as it is drawn.
  signal_when "$name" map.txt
  finish
  expect_status "${signal#*:}"
  expect_line "Plotting panel 1 of 400"
  expect_no_line "Map finished."
  expect_end_mark "$dir/map.txt"
  grep -qaF " PANEL 400 OF 400 " "$dir/map.txt" && fail "the map was finished: not interrupted"
  expect_unchanged
  end_row
done

# ---------------------------------------------------------------------------
# A disk that fills in the middle of a file: the failure is told where it
# happens, never after the screen said the work was done.

# Runs the program on piped keys with files limited to `kib` KiB (the write
# that passes the limit fails as on a full disk); the transcript goes
# through a pipe, so the limit does not reach it.
run_disk_of() {
  local kib=$1 keys=$2
  printf '%s' "$keys" |
    (cd "$dir" && trap '' XFSZ && ulimit -f "$kib" && exec timeout 60 "$BINARY" 2>errors) |
    cat > "$dir/transcript"
  status=${PIPESTATUS[1]}
}
# After a run that filled the disk: the report, the error status, and the
# count the screen told last before the report (the line just before it
# starts with `prefix` and the count) equal to `held`, the count of rows or
# panels the file holds; at least 2, so the disk filled after a first one.
expect_full_disk_told_at() {
  local prefix=$1 held=$2 told
  expect_line "ERROR--Disk is full."
  expect_status 2
  told=$(awk -v prefix="$prefix" '
    $0 == "ERROR--Disk is full." { if (index(previous, prefix) == 1) { split(substr(previous, length(prefix) + 1), n, " "); print n[1] } else print 0; exit }
    { previous = $0 }' "$dir/transcript")
  ((told > 1)) || fail "no '$prefix' line with a count above 1 just before the report"
  [[ $told == "$held" ]] || fail "'$prefix$told' was told last before the report; the file holds $held"
}

begin "grid-save file fills the disk in the middle of gridding"
remember pts.xyz
# The sample's grid is some 38 KiB: before, it fitted a buffer and the disk
# was found full only at the close, after "Gridding operation complete".
run_disk_of 16 "$(title_and_names G.GRD pts.xyz)$(data_input)$(gridding_defaults)@"
expect_full_disk_told_at "Row " $(($(records_of "$dir/G.GRD") / 60))
grep -qF "Gridding operation complete" "$dir/transcript" && fail "the completion line came before the full disk"
expect_no_line "Do you want to make a contour map <N>$(printf ' %.0s' {1..22})?"
expect_unchanged
end_row

begin "map file fills the disk in a later panel"
big_grid "$dir/big.grd"
remember big.grd
run_disk_of 16 "$(keys @ y big.grd map.txt y 16)@@"
expect_full_disk_told_at "Plotting panel " "$(grep -aoE ' PANEL [0-9]+ OF 400 ' "$dir/map.txt" | tail -n 1 | awk '{ print $2 }')"
expect_no_line "Map finished."
expect_unchanged
end_row

# ---------------------------------------------------------------------------
# No name written to reaches the control point file, whatever its spelling.

begin "control point file named as the new grid-save file"
remember pts.xyz
run "$(title_and_names nofolder/G.GRD pts.xyz)$(data_input)$(gridding_defaults)$(keys ./pts.xyz pts.xyz G.GRD n)"
expect_line "ERROR--Grid-save file not found--please respecify"
expect_count "ERROR--Invalid file specification--please respecify." 2
expect_line "$(printf '%-59s: %s' 'Enter filespec of grid-save file' G.GRD)"
expect_status 0
expect_complete_grid "$dir/G.GRD"
expect_unchanged
end_row

begin "control point file named as the map file"
ln -s pts.xyz "$dir/link.xyz"
remember pts.xyz
run "$(title_and_names G.GRD pts.xyz)$(data_input)$(gridding_defaults)$(keys y link.xyz pts.xyz map.txt y "")@"
expect_count "ERROR--Invalid file specification--please respecify." 2
expect_line "Map finished."
expect_status 0
expect_end_mark "$dir/map.txt"
expect_unchanged
end_row

# ---------------------------------------------------------------------------
# How a run ends.

begin "an error report ends the run only after its key, with status 2"
printf '1 2 3\r\n4 5 6\r\n7 8' > "$dir/short.xyz"
start
send "$(title_and_names G.GRD short.xyz)$(keys "Davis" "")"
if wait_for_line "press any key to terminate program..."; then
  sleep 0.3
  kill -0 "$run_pid" 2>/dev/null || fail "the run ended before the key"
  send "@"
fi
finish
expect_status 2
expect_no_errors
end_row

begin "standard output closed at start"
remember pts.xyz
(cd "$dir" && printf '%s' "$(title_and_names G.GRD pts.xyz)$(data_input)$(gridding_defaults)$(keys n)" |
  timeout 60 "$BINARY" >&- 2>errors)
status=$?
expect_status 0
expect_no_errors
expect_complete_grid "$dir/G.GRD"
[[ $(head -n 1 "$dir/G.GRD") == $'"Davis"\r' ]] || fail "the grid-save file begins '$(head -c 40 "$dir/G.GRD" | cat -v)'"
expect_unchanged
end_row

begin "standard input, output and error closed at start"
(cd "$dir" && timeout 60 "$BINARY" <&- >&- 2>&-)
status=$?
expect_status 1  # no keys: input ended at the title screen
[[ -z $(ls "$dir" | grep -v '^pts.xyz$') ]] || fail "files appeared: $(ls "$dir")"

# Endless input: memory stays flat and an interrupt ends the run in every
# loop. The reader of old held every byte it passed: gigabytes within seconds
# of /dev/zero.

# The kartovan process under the run's `timeout`.
program_pid() { pgrep -P "$run_pid" | head -n 1; }
peak_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
# After a second of work, memory has not grown past 64 MiB; then `signal`.
expect_flat_then() {
  local signal=$1 pid peak
  sleep 1
  pid=$(program_pid)
  peak=$(peak_kib "$pid")
  [[ -n $peak ]] || fail "the program was not running"
  ((${peak:-0} < 65536)) || fail "peak memory ${peak} KiB after a second"
  kill -s "$signal" "$run_pid"
}

begin "control point file of endless NUL bytes (/dev/zero), SIGINT"
start
send "$(title_and_names G.GRD /dev/zero)$(keys "Zero" "")"
if wait_for_line "$(prompt_at "Do you want to enter Area of Interest Limits <N>" 60 "?")"; then
  expect_flat_then INT
fi
finish
expect_status 130
expect_no_line "ERROR--Input Control Point file empty"
end_row

begin "grid-save file of endless NUL bytes (/dev/zero), SIGHUP"
start
send "$(keys @ y /dev/zero map.txt y "")@"
if wait_for_line "$(prompt_at "Enter filespec of Grid-save file" 60 ":") /dev/zero"; then
  expect_flat_then HUP
fi
finish
expect_status 129
end_row

begin "control point file of a sparse 256 MiB, SIGTERM"
truncate -s 256M "$dir/sparse.xyz"
start
send "$(title_and_names G.GRD sparse.xyz)$(keys "Sparse" "")"
# The whole file takes over a second to pass: the signal comes while it does.
wait_for_line "$(prompt_at "Do you want to enter Area of Interest Limits <N>" 60 "?")" && kill -s TERM "$run_pid"
finish
expect_status 143
expect_no_line "ERROR--Input Control Point file empty"
rm -f "$dir/sparse.xyz"
end_row

begin "control point file of 64 MiB of blanks between two points"
mkfifo "$dir/blanks.xyz"
{ printf '1 2 3\r\n'; head -c 67108864 /dev/zero | tr '\0' ' '; printf '4 5 6\r\n'; } > "$dir/blanks.xyz" &
stop_at_exit "$!"
start
send "$(title_and_names G.GRD blanks.xyz)$(keys "Blanks" "" "" @)$(gridding_defaults)$(keys n)"
sleep 0.1
pid=$(program_pid)
peak=0
while sample=$(peak_kib "$pid") && [[ -n $sample ]]; do
  peak=$sample
  sleep 0.05
done
finish
expect_status 0
((peak < 32768)) || fail "peak memory ${peak} KiB: the blanks were held"
expect_line "$(count_line "Total number of control points accepted" 2)"
expect_complete_grid "$dir/G.GRD"
end_row

begin "SIGTERM while standard output is not read"
big_grid "$dir/big.grd"
mkfifo "$dir/keys" "$dir/screen"
exec 4<>"$dir/screen"  # held open, never read: the map on the screen fills the pipe
(cd "$dir" && exec timeout -k 5 60 "$BINARY" <keys >screen 2>errors) &
run_pid=$!
stop_at_exit "$run_pid"
exec 3>"$dir/keys"
send "$(keys @ y big.grd "" y "")@"
sleep 1
kill -s TERM "$run_pid"
finish
exec 4>&-
expect_status 143
end_row

# The companion, kartovan-tools, meets the same faults: no input is ever
# written over, no failure is reported as success, signals end every run,
# memory follows the work, and a damaged grid-save file gets one message.
TOOLS=$(realpath "$3")
has_gdal=0
"$TOOLS" --help | grep -q '^  export  *Write' && has_gdal=1
has_cairo=0
"$TOOLS" --help | grep -q '^  picture ' && has_cairo=1
# tools ARGS...: runs the companion in $dir; sets status, errors in $dir/errors.
tools() {
  (cd "$dir" && timeout -k 5 60 "$TOOLS" "$@" >out 2>errors)
  status=$?
}
expect_error_text() { grep -qF -- "$1" "$dir/errors" || fail "standard error lacks '$1': $(cat "$dir/errors")"; }
no_hidden_files() {
  local left
  left=$(cd "$dir" && find . -mindepth 1 -name '.*' | head -3)
  [[ -z $left ]] || fail "hidden temporaries left: $left"
}
# Memory rows cap the address space; a sanitizer build cannot start so.
caps_memory=0
(ulimit -v 300000 && exec "$TOOLS" --version >/dev/null 2>&1) && caps_memory=1
# memory_row NAME: true when the row can cap the memory, else it is skipped.
memory_row() {
  ((caps_memory)) && return 0
  skip_row "$1" "the companion does not start under an address-space limit"
  return 1
}
grid_sample() { (cd "$dir" && "$TOOLS" grid pts.xyz -o "${1:-g.grd}" "${@:2}" 2>/dev/null) || fail "the sample does not grid"; }
same_bytes() { cmp -s "$1" "$2"; }

begin "companion: an output that is an input, by name, link or side file"
grid_sample
# Each case: the input file, then the command line; status 2 and the input as it was.
cases=("r.png|picture g.grd -o r.png --points r.png"
       "pts.xyz|picture g.grd -o s.png --points pts.xyz"
       "c.dbf|contours c.dbf -o c.shp"
       "e.prj|contours e.prj -o e.shp --crs EPSG:32632"
       "f.hdr|export f.hdr -o f.bin --format ENVI"
       "p.dbf|grid p.shp -o p.dbf"
       "p.dbf|picture g.grd --points p.shp -o pl.png"
       "q.grd.crs|picture q.grd -o ql.png"
       "p.dbf|validate p.shp -o vl.gpkg"
       "v.shx|validate v.shx -o v.shp"
       "k.gpkg-wal|contours k.gpkg-wal -o k.gpkg")
cp "$dir/pts.xyz" "$dir/r.png"
ln -s pts.xyz "$dir/s.png"
# Links from an output's name to a points file's table and to a grid's CRS file.
ln -s p.dbf "$dir/pl.png"
ln -s p.dbf "$dir/vl.gpkg"
cp "$dir/g.grd" "$dir/q.grd"
printf 'a grid CRS file\n' > "$dir/q.grd.crs"
ln -s q.grd.crs "$dir/ql.png"
# Points whose name is that of a Shapefile's index, a grid-save file named
# as a GeoPackage's write-ahead log.
cp "$dir/pts.xyz" "$dir/v.shx"
cp "$dir/g.grd" "$dir/k.gpkg-wal"
for name in c.dbf e.prj f.hdr; do cp "$dir/g.grd" "$dir/$name"; done
if ((has_gdal)); then
  # A Shapefile of the points, whose .dbf the grid must not take.
  awk 'BEGIN { print "x,y,z" } NF == 3 && $1 + 0 == $1 { print $1 "," $2 "," $3 }' "$dir/pts.xyz" > "$dir/p.csv"
  (cd "$dir" && ogr2ogr -f "ESRI Shapefile" p.shp p.csv -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y \
    -oo KEEP_GEOM_COLUMNS=NO 2>/dev/null)
fi
for entry in "${cases[@]}"; do
  input=${entry%%|*}
  read -ra command <<< "${entry#*|}"
  [[ ${command[0]} == picture ]] && ((!has_cairo)) && continue
  [[ ${command[0]} != picture || ${command[*]} == *.shp* ]] && ((!has_gdal)) && continue
  [[ -f $dir/$input ]] || { fail "no fixture $input"; continue; }
  before=$(checksum "$dir/$input")
  tools "${command[@]}"
  [[ $status == 2 ]] || fail "${command[*]}: status $status, expected 2 ($(cat "$dir/errors"))"
  [[ $(checksum "$dir/$input") == "$before" ]] || fail "${command[*]}: $input was changed"
  expect_error_text "is the input"
done
no_hidden_files
end_row

if ((has_gdal)); then
  begin "companion: an ENVI header names the destination, not the temporary"
  grid_sample
  tools export g.grd -o f.bin --format ENVI
  expect_status 0
  grep -q 'kartovan-' "$dir/f.hdr" && fail "the header records the temporary: $(head -3 "$dir/f.hdr")"
  grep -qx 'f.bin}' "$dir/f.hdr" || fail "the header's description is not f.bin: $(head -3 "$dir/f.hdr")"
  end_row

  begin "companion: a full file system (a file-size limit) is a failed run, never a crash or a success"
  grid_sample
  # Each output cut short at a few sizes: status 1 with the old file as it
  # was and no temporary left, or status 0 with every byte of the output.
  for target in "contours c.dxf" "contours c.geojson" "contours c.kml" "contours c.gml" "contours c.shp" \
                "contours c.gpkg" "export e.tif" "export e.asc" "export e.xyz" "export e.grd --format GSBG" \
                "export e.bin --format ENVI"; do
    read -ra words <<< "$target"
    out=${words[1]}
    mkdir -p "$dir/full"
    (cd "$dir/full" && "$TOOLS" "${words[0]}" ../g.grd -o "reference.${out#*.}" "${words[@]:2}" 2>/dev/null) ||
      { fail "$target: no reference output"; continue; }
    for kib in 2 6 12 24; do
      rm -rf "$dir/cut" && mkdir "$dir/cut" && printf 'old' > "$dir/cut/$out"
      (cd "$dir/cut" && trap '' XFSZ && ulimit -f "$kib" && exec timeout -k 5 60 "$TOOLS" "${words[0]}" ../g.grd \
        -o "$out" "${words[@]:2}" >/dev/null 2>errors.txt)
      status=$?
      if ((status == 0)); then
        same_bytes "$dir/cut/$out" "$dir/full/reference.${out#*.}" ||
          fail "$target at $kib KiB: status 0 with an output that differs from the complete one"
      elif ((status == 1)); then
        [[ $(cat "$dir/cut/$out") == old ]] || fail "$target at $kib KiB: the old output was changed"
        left=$(cd "$dir/cut" && find . -mindepth 1 -name '.*' | head -3)
        [[ -z $left ]] || fail "$target at $kib KiB: temporaries left: $left"
      else
        fail "$target at $kib KiB: status $status ($(cat "$dir/cut/errors.txt"))"
      fi
    done
  done
  end_row
fi

begin "companion: SIGINT, SIGTERM and SIGHUP end a run blocked opening a FIFO nobody reads"
grid_sample
mkfifo "$dir/fifo.grd" "$dir/fifo.map" "$dir/fifo.tif" "$dir/fifo.geojson" "$dir/fifo.png"
lines=("grid pts.xyz -o fifo.grd" "map g.grd -o fifo.map")
((has_gdal)) && lines+=("export g.grd -o fifo.tif" "contours g.grd -o fifo.geojson")
((has_cairo)) && lines+=("picture g.grd -o fifo.png")
for line in "${lines[@]}"; do
  read -ra command <<< "$line"
  for signal in INT TERM HUP; do
    # Blocked for ever before; timeout passes the signal on, and its kill
    # after 10 s only ends the test.
    (cd "$dir" && exec timeout -s KILL 10 "$TOOLS" "${command[@]}" 2>errors) &
    run_pid=$!
    stop_at_exit "$run_pid"
    sleep 0.3
    kill -s "$signal" "$(pgrep -P "$run_pid")"
    wait "$run_pid"
    status=$?
    want=$((128 + $(kill -l "$signal")))
    [[ $status == "$want" ]] || fail "$line on SIG$signal: status $status, expected $want"
    expect_error_text "interrupted"
  done
done
no_hidden_files
end_row

name="companion: a header asking for more nodes than the file holds is refused before they are held"
if ((has_gdal)) && memory_row "$name"; then
  begin "$name"
  printf '""\r\n.2,6.3,0,6.2,690,960,1.016667,0,0,0,0,0,0,32767,0,32767,1,2,4.34885,0,10,8\r\n\032' > "$dir/huge.grd"
  for command in "export huge.grd -o h.tif" "contours huge.grd -o h.geojson"; do
    read -ra words <<< "$command"
    # 1 GiB of address space: the nodes it declares would need 4 GiB.
    (cd "$dir" && ulimit -v 1048576 && exec "$TOOLS" "${words[@]}" >/dev/null 2>errors)
    status=$?
    expect_status 1
    expect_error_text "more than the file's 81 bytes can hold"
  done
  end_row
fi

if ((has_gdal && has_cairo)); then
  begin "companion: SIGINT ends picture while it traces the contour lines of a noisy grid"
  # 100 000 random points, a small radius: some ten seconds of tracing
  # lines that a signal used to wait for.
  awk 'BEGIN { srand(7); for (i = 0; i < 100000; i++) printf "%.2f %.2f %.2f\n", rand() * 10000, rand() * 10000, rand() * 100 }' \
    > "$dir/noisy.xyz"
  (cd "$dir" && "$TOOLS" grid noisy.xyz -o noisy.grd --point-limit none --radius 40 --scale 66 --quiet) ||
    fail "the noisy points do not grid"
  (cd "$dir" && exec timeout -s KILL 8 "$TOOLS" picture noisy.grd -o noisy.png 2>errors) &
  run_pid=$!
  stop_at_exit "$run_pid"
  sleep 2
  kill -s INT "$(pgrep -P "$run_pid")"
  wait "$run_pid"
  status=$?
  expect_status 130
  expect_error_text "interrupted"
  [[ -e $dir/noisy.png ]] && fail "a picture was written"
  no_hidden_files
  end_row
fi

begin "companion: one message for one damage of a grid-save file"
grid_sample
# The damaged files: cut short, a blank line inside a record, skip factor
# 0, an X-maximum beyond any map, a node value that is a word.
head -c 20000 "$dir/g.grd" > "$dir/cut.grd"
awk -v RS='\r\n' -v ORS='\r\n' 'NR == 40 { split($0, f, ","); print f[1]; print ""; print f[2]; next } { print }' \
  "$dir/g.grd" | head -c -2 > "$dir/blank.grd"
awk -v RS='\r\n' -v ORS='\r\n' -F, -v OFS=, 'NR == 2 { $17 = 0 } { print }' "$dir/g.grd" | head -c -2 > "$dir/skip0.grd"
awk -v RS='\r\n' -v ORS='\r\n' -F, -v OFS=, 'NR == 2 { $2 = "1E+38" } { print }' "$dir/g.grd" | head -c -2 > "$dir/wide.grd"
awk -v RS='\r\n' -v ORS='\r\n' -F, -v OFS=, 'NR == 40 { $1 = "NaN" } { print }' "$dir/g.grd" | head -c -2 > "$dir/text.grd"
commands=()
((has_gdal)) && commands+=("export -o x.tif" "contours -o x.geojson")
((has_cairo)) && commands+=("picture -o x.png")
for damaged in cut blank skip0 wide text; do
  messages=()
  for command in "${commands[@]}"; do
    read -ra words <<< "$command"
    tools "${words[0]}" "$damaged.grd" "${words[@]:1}"
    [[ $status == 1 ]] || fail "${words[0]} $damaged.grd: status $status, expected 1"
    messages+=("$(sed 's/^kartovan-tools [a-z]*: //' "$dir/errors")")
  done
  for message in "${messages[@]}"; do
    [[ $message == "${messages[0]}" ]] || fail "$damaged.grd: '$message' differs from '${messages[0]}'"
  done
  [[ ${#messages[@]} == 0 || ${messages[0]} == "$damaged.grd: "* ]] || fail "$damaged.grd: '${messages[0]}'"
  tools map "$damaged.grd" -o x.map
  if ((status == 0)); then
    [[ $(wc -l < "$dir/errors") == 1 ]] && expect_error_text "warning"
    [[ $(wc -l < "$dir/errors") == 1 ]] || fail "map $damaged.grd: not one warning line: $(cat "$dir/errors")"
  else
    [[ $(wc -l < "$dir/errors") == 1 ]] || fail "map $damaged.grd: not one line: $(cat "$dir/errors")"
  fi
done
# A blank line inside a record: the map as the dialogue reads it, with the warning.
tools map blank.grd -o x.map
expect_status 0
expect_error_text "empty field"
end_row

begin "companion: a grid whose nodes all have one value"
awk '$1 + 0 == $1 && NF == 3 { print $1, $2, 5; next } { print }' "$dir/pts.xyz" > "$dir/flat.xyz"
(cd "$dir" && "$TOOLS" grid flat.xyz -o flat.grd 2>/dev/null) || fail "the flat sample does not grid"
tools map flat.grd -o flat.map
expect_status 1
expect_error_text "Z is 5 at every node, so the map has no contour interval"
expect_error_text "error 11"
if ((has_gdal)); then
  tools contours flat.grd -o flat.geojson
  expect_status 0
  [[ $(grep -c "Z is 5 at every node: no contour line was written" "$dir/errors") == 1 ]] ||
    fail "contours: not one note: $(cat "$dir/errors")"
  grep -q '"Feature"' "$dir/flat.geojson" && fail "contours wrote a feature"
fi
# A header whose Z range is one value over nodes that vary: the message
# tells what the header says and claims no value at every node.
grid_sample
awk -v RS='\r\n' -v ORS='\r\n' -F, -v OFS=, 'NR == 2 { $6 = $5 } { print }' "$dir/g.grd" | head -c -2 > "$dir/hf.grd"
commands=("map -o hf.map")
((has_gdal)) && commands+=("contours -o hf.geojson")
((has_cairo)) && commands+=("picture -o hf.png")
for command in "${commands[@]}"; do
  read -ra words <<< "$command"
  tools "${words[0]}" hf.grd "${words[@]:1}"
  [[ ${words[0]} == map ]] && { expect_status 1; expect_error_text "error 11"; }
  [[ ${words[0]} == map ]] || expect_status 0
  expect_error_text "hf.grd: the header's Z range is the single value 690, though the nodes vary"
  grep -q "at every node" "$dir/errors" && fail "${words[0]}: $(cat "$dir/errors")"
done
end_row

begin "companion: output names up to the file system's longest"
long=$(printf 'n%.0s' {1..251})
grid_sample "$long.grd"
[[ -f $dir/$long.grd ]] || fail "grid did not write a 255-byte name"
tools map "$long.grd" -o "$long.map"
expect_status 0
if ((has_gdal)); then
  tools export "$long.grd" -o "$long.tif"
  expect_status 0
  tools contours "$long.grd" -o "$long.shp"
  expect_status 0
  # A GeoPackage's journal takes 8 bytes more than its name: the longest
  # name works, one byte more is refused in one line.
  tools contours "$long.grd" -o "${long:0:242}.gpkg"
  expect_status 0
  tools contours "$long.grd" -o "${long:0:243}.gpkg"
  expect_status 1
  expect_error_text "at most 247 bytes here, for the journal SQLite writes beside it"
  [[ $(wc -l < "$dir/errors") == 1 ]] || fail "not one line: $(head -c 300 "$dir/errors")"
  # A grid's CRS file takes 4 bytes more than its name: the longest such
  # grid works, one byte more is refused in one line and nothing is written.
  tools grid pts.xyz -o "${long:0:247}.grd" --s-srs EPSG:32632
  expect_status 0
  [[ -f $dir/${long:0:247}.grd.crs ]] || fail "no CRS file beside a grid of a 251-byte name"
  tools grid pts.xyz -o "${long:0:248}.grd" --s-srs EPSG:32632
  expect_status 1
  expect_error_text "may have a name of at most 251 bytes here, for the CRS file beside it"
  [[ $(wc -l < "$dir/errors") == 1 ]] || fail "not one line: $(head -c 300 "$dir/errors")"
  [[ -e $dir/${long:0:248}.grd ]] && fail "a grid was written though its CRS file cannot be"
fi
no_hidden_files
end_row

begin "companion: a closed pipe on standard output ends quietly as a broken pipe"
grid_sample big.grd --scale 0.05
(cd "$dir" && "$TOOLS" map big.grd -o /dev/stdout 2>errors | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}")
status=$?
expect_status 141
expect_no_errors
end_row

begin "companion: hidden temporaries of killed runs older than a day go, and only those"
grid_sample
touch "$dir/.g.kartovan-Ab12Cd.grd" "$dir/.g.kartovan-Ef34Gh.grd" "$dir/.g.no-ours.grd" \
  "$dir/.h.kartovan-Ij56Kl.grd" "$dir/.g.backup.grd"
mkdir -m 700 "$dir/.kartovan-dataset-Mn78Op" "$dir/.kartovan-dataset-config"
touch "$dir/.kartovan-dataset-config/settings"
mkdir "$dir/.kartovan-dataset-config/inner"
touch "$dir/.kartovan-dataset-Mn78Op/g.shp"
touch -d '2 days ago' "$dir/.g.kartovan-Ab12Cd.grd" "$dir/.g.no-ours.grd" "$dir/.h.kartovan-Ij56Kl.grd" \
  "$dir/.g.backup.grd" "$dir/.kartovan-dataset-Mn78Op" "$dir/.kartovan-dataset-config"
grid_sample
[[ -e $dir/.g.kartovan-Ab12Cd.grd ]] && fail "a leftover temporary of g.grd stayed"
[[ -e $dir/.g.kartovan-Ef34Gh.grd ]] || fail "a temporary of today went"
[[ -e $dir/.g.no-ours.grd && -e $dir/.h.kartovan-Ij56Kl.grd ]] || fail "a file not ours, or of another output, went"
[[ -e $dir/.g.backup.grd ]] || fail "a user's hidden file of the output's stem and extension went"
if ((has_gdal)); then
  tools contours g.grd -o g.shp
  [[ -e $dir/.kartovan-dataset-Mn78Op ]] && fail "a leftover dataset folder stayed"
  [[ -e $dir/.kartovan-dataset-config/settings ]] || fail "a folder the user made, of the same name pattern, went"
fi
end_row

if ((has_gdal)); then
  begin "companion: a CSV written in place to standard output or a FIFO, old folders of killed runs cleared"
  grid_sample
  # The system's temporary folder, where the dataset is made, with an old
  # folder a killed run left there and one a user made of that name.
  mkdir "$dir/tmp"
  export TMPDIR=$dir/tmp
  mkdir -m 700 "$TMPDIR/.kartovan-dataset-Qr90St" && touch "$TMPDIR/.kartovan-dataset-Qr90St/c.csv"
  mkdir -m 755 "$TMPDIR/.kartovan-dataset-mine"
  touch -d '2 days ago' "$TMPDIR/.kartovan-dataset-Qr90St" "$TMPDIR/.kartovan-dataset-mine"
  tr -d '\r' < "$dir/pts.xyz" | awk 'BEGIN { print "x,y,z" } NF == 3 && $1 + 0 == $1 { print $1 "," $2 "," $3 }' > "$dir/p.csv"
  # The CSV driver makes a folder for a name without .csv: its one file is the dataset.
  for command in "validate p.csv --driver CSV" "contours g.grd --format CSV"; do
    read -ra words <<< "$command"
    # Standard output a pipe (a file there would be written over as usual).
    (cd "$dir" && timeout -k 5 60 "$TOOLS" "${words[@]:0:2}" -o /dev/stdout "${words[@]:2}" 2>errors | cat >std.out
     exit "${PIPESTATUS[0]}")
    status=$?
    expect_status 0
    head -n 1 "$dir/std.out" | grep -q '^[a-z]*,' || fail "${words[0]}: no CSV on standard output: $(head -c 200 "$dir/std.out")"
    rm -f "$dir/fifo.csv" && mkfifo "$dir/fifo.csv"
    (cd "$dir" && exec timeout 20 cat fifo.csv > fifo.out) &
    reader=$!
    tools "${words[@]:0:2}" -o fifo.csv "${words[@]:2}"
    expect_status 0
    wait "$reader"
    # validate's report shares standard output with the CSV.
    [[ -s $dir/fifo.out ]] && ! grep -qvxFf "$dir/std.out" "$dir/fifo.out" ||
      fail "${words[0]}: the FIFO's lines are not those of standard output"
  done
  [[ -e $TMPDIR/.kartovan-dataset-Qr90St ]] && fail "a leftover dataset folder stayed in the temporary folder"
  [[ -e $TMPDIR/.kartovan-dataset-mine ]] || fail "a user's folder went from the temporary folder"
  left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 ! -name .kartovan-dataset-mine | head -3)
  [[ -z $left ]] || fail "left in the temporary folder: $left"
  unset TMPDIR
  end_row
fi

name="companion: preview holds one sheet, not the stream"
if ((has_cairo)) && memory_row "$name"; then
  begin "$name"
  # 3 MB of printer lines: held whole, their characters took some 200 MB.
  awk 'BEGIN { line = sprintf("%79s", "") "x\r"; for (i = 0; i < 40000; i++) print line }' > "$dir/spaces.prn"
  (cd "$dir" && ulimit -v 300000 && exec "$TOOLS" preview spaces.prn -o spaces.pdf 2>errors)
  status=$?
  expect_status 0
  [[ -s $dir/spaces.pdf ]] || fail "no PDF"
  end_row
fi

# finish() is this script's own wait for a run, which hides the summary
# of checks.sh: the summary is told here.
((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "PASS"
