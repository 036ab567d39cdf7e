#!/usr/bin/env bash
# Runs over a pipe: the input bytes are the keys and the screen is written
# as a transcript. End of input at a prompt ends the run with one line on
# standard error and exit status 1, within a bounded time.
BINARY=$(realpath "$1")
source "$(dirname "$0")/checks.sh"

# Runs the program on the given input bytes; sets status, transcript, errors.
run() {
  printf "$1" | (cd "$WORK" && timeout 20 "$BINARY") > "$WORK/transcript" 2> "$WORK/errors"
  status=$?
  transcript=$(cat "$WORK/transcript")
  errors=$(cat "$WORK/errors")
}

expect_input_ended() {
  [[ $status == 1 ]] || fail "$1: exit status $status (124 is the time limit)"
  [[ $errors == "kartovan: input ended before the program finished" ]] || fail "$1: standard error '$errors'"
}

# CR LF is one Enter: an extra Enter would answer the grid-save question
# with an empty name and draw the refusal.
run ' n\r\nA.GRD\r\n'
expect_input_ended "CR LF script"
question="Do you have an existing grid-save file <N>                 ? n"
grep -qxF "$question" <<< "$transcript" || fail "no answered question line in the transcript"
grep -qxF "Enter filespec of Grid-save file                           : A.GRD" <<< "$transcript" ||
  fail "no grid-save answer line"
grep -qF "ERROR--Invalid file" <<< "$transcript" && fail "CR LF was taken as two Enters"
grep -qxF "press any key to continue..." <<< "$transcript" || fail "no title screen in the transcript"
[[ $(grep -cx $'\f' <<< "$transcript") == 1 ]] || fail "expected one form-feed line, between the two screens"

# LF alone and CR alone end answers too.
for ending in '\n' '\r'; do
  run " n${ending}A.GRD${ending}"
  expect_input_ended "script with line end $ending"
  grep -qF ": A.GRD" <<< "$transcript" || fail "line end $ending: no grid-save answer"
done

# Control bytes in data never reach the output raw.
run ' n\r\033[2J.GRD\r'
grep -qF ': ^[[2J.GRD' <<< "$transcript" || fail "the escape in a name is not shown in caret form"
LC_ALL=C grep -q $'\033' "$WORK/transcript" && fail "a raw escape byte reached the transcript"

# No input at all: the title screen's key wait meets the end at once.
run ''
expect_input_ended "empty input"
(cd "$WORK" && timeout 20 "$BINARY" < /dev/null > /dev/null 2>&1)
status=$?
[[ $status == 1 ]] || fail "input from /dev/null: exit status $status"

finish
