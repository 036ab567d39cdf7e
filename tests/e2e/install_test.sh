#!/usr/bin/env bash
# The build installed as a Unix program: `cmake --install` into a scratch
# prefix puts both programs in bin, which run from there (a whole piped
# run of kartovan gives the map kartovan-tools draws from the same
# answers), the manual pages where man finds them and rendering without a
# warning, the samples with their sources and licences, and a bash
# completion that loads and completes subcommands, options and files.
# Arguments: kartovan (at the top of the build folder), the source folder.
BUILD=$(dirname "$(realpath "$1")")
SOURCE=$(realpath "$2")
source "$(dirname "$0")/checks.sh"
prefix=$WORK/prefix

cmake --install "$BUILD" --prefix "$prefix" > "$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log"
  fail "cmake --install into $prefix failed"
  finish
}

for file in bin/kartovan bin/kartovan-tools; do
  [[ -x $prefix/$file ]] || fail "$file is not installed as a program"
done
for file in share/man/man1/kartovan.1 share/man/man1/kartovan-tools.1 \
  share/bash-completion/completions/kartovan-tools; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
diff -r "$SOURCE/examples" "$prefix/share/doc/kartovan/examples" > /dev/null ||
  fail "share/doc/kartovan/examples differs from examples/"

# The programs, run from the prefix only.
export PATH="$prefix/bin:/usr/bin:/bin"
version=$(cd "$WORK" && kartovan-tools --version)
[[ $version =~ ^kartovan-tools\ [0-9]+\.[0-9]+$ ]] || fail "kartovan-tools --version: '$version'"

mkdir "$WORK/run"
cd "$WORK/run" || exit 1
samples=$prefix/share/doc/kartovan/examples
printf ' \rdavis.grd\r%s\rDavis\r\r\r \r\r\r\r\r\r y\rdavis.map\ry\r\r ' "$samples/topo_davis_52.xyz" |
  timeout 60 kartovan > transcript 2> errors
status=$?
[[ $status == 0 ]] || fail "kartovan with piped input: exit status $status, $(cat errors)"
[[ -s errors ]] && fail "kartovan wrote on standard error: $(cat errors)"
grep -qxF "Map finished." transcript || fail "the piped run did not reach the end of the map"
kartovan-tools grid "$samples/topo_davis_52.xyz" -o tools.grd --title Davis || fail "kartovan-tools grid"
kartovan-tools map tools.grd -o tools.map || fail "kartovan-tools map"
cmp -s davis.grd tools.grd || fail "the installed programs write different grid-save files"
cmp -s davis.map tools.map || fail "the installed programs draw different maps"

# The manual pages: found by man under the prefix, rendered without a
# warning, with a NAME line that whatis can index.
for page in kartovan kartovan-tools; do
  found=$(man -M "$prefix/share/man" -w "$page" 2> /dev/null)
  [[ $found == "$prefix/share/man/man1/$page.1" ]] || fail "man -M finds '$found' for $page"
  MANWIDTH=80 man --warnings=w -l "$prefix/share/man/man1/$page.1" > "$page.txt" 2> "$page.warnings"
  [[ -s $page.warnings ]] && fail "man -l $page.1 warns: $(head -3 "$page.warnings")"
  grep -q "^NAME" "$page.txt" && grep -qE "^ +$page +- " "$page.txt" || fail "$page.1 renders without its NAME line"
  # The NAME line as whatis and apropos read it.
  [[ $(lexgrog "$prefix/share/man/man1/$page.1" 2>&1) == *": \"$page - "* ]] ||
    fail "lexgrog cannot read the NAME line of $page.1: $(lexgrog "$prefix/share/man/man1/$page.1" 2>&1)"
done

# The completion, in a bash of its own: the function complete names for
# kartovan-tools, over a table of command lines and what TAB offers.
cp "$samples/topo_davis_52.xyz" .
completions() {
  bash --norc --noprofile -c '
    source "$1" || exit 1
    function=$(complete -p kartovan-tools | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    [[ -n $function ]] || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    "$function" kartovan-tools "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"
  ' completion "$prefix/share/bash-completion/completions/kartovan-tools" "$@" | LC_ALL=C sort | tr '\n' ' '
}
while IFS='|' read -r line wanted; do
  read -ra words <<< "$line"
  [[ $line == *" " ]] && words+=("")
  got=$(completions "${words[@]}")
  [[ $got == "$wanted" ]] || fail "completing '$line': '$got', wanted '$wanted'"
done << 'TABLE'
kartovan-tools gr|grid 
kartovan-tools m|map 
kartovan-tools --v|--version 
kartovan-tools grid --sca|--scale 
kartovan-tools map davis.grd --|--chars-per-panel --help --output --printer 
kartovan-tools grid --projection |polyconic utm 
kartovan-tools grid --h-spacing |H L 
kartovan-tools grid --t-srs |utm 
kartovan-tools picture davis.grd --t-srs u|utm 
kartovan-tools grid topo|topo_davis_52.xyz 
kartovan-tools grid topo_davis_52.xyz -o da|davis.grd davis.map 
kartovan-tools grid --limits 1 2 3 d|
kartovan-tools grid --limits 1 2 3 4 d|davis.grd davis.map 
TABLE
finish
