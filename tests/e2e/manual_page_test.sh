#!/usr/bin/env bash
# The manual page kartovan-tools(1) against the built program's own help:
# every subcommand that `kartovan-tools --help` lists has a section whose
# heading is its usage line, and the options the section describes are
# exactly those of `kartovan-tools SUBCOMMAND --help` (besides --help,
# which the page describes once for all). A subcommand the build left out
# (listed as not built, or refused as built without its library) is not
# compared.
SOURCE=$(realpath "$2")
TOOLS=$(realpath "$3")
source "$(dirname "$0")/checks.sh"
page=$SOURCE/man/kartovan-tools.1

# The page's source with roff's escapes for dashes and fonts taken out.
plain() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(mu/x/g' "$page"; }

# The usage line of a section heading, as the program's help writes it.
page_usage() { plain | sed -n "s/^\.SS \($1 .*\)/\1/p"; }

# The options a section describes: the names that open its .TP items.
page_options() {
  plain | awk -v name="$1" '
    /^\.S[SH] / { inside = ($1 == ".SS" && $2 == name); next }
    inside && /^\.TP/ { item = 1; next }
    inside && item {
      item = 0
      line = $0
      sub(/^\.[A-Z]+ /, "", line)
      gsub(/"/, "", line)
      while (match(line, /(^|[ ,])--?[a-z][-a-z]*/)) {
        option = substr(line, RSTART, RLENGTH)
        sub(/^[ ,]/, "", option)
        print option
        line = substr(line, RSTART + RLENGTH)
      }
    }' | sort -u
}

# The subcommands and options of the help, as the bash completion reads
# them (one reading of the help's layout; the page's items are read apart).
source "$SOURCE/completion/kartovan-tools.bash"
help_options() {
  _kartovan_tools_options "$TOOLS" "$1" | cut -d' ' -f1 | tr ',' '\n' | grep -vx -- --help | sort -u
}

program_help=$("$TOOLS" --help)
subcommands=$(_kartovan_tools_subcommands "$TOOLS")
[[ -n $subcommands ]] || fail "kartovan-tools --help lists no subcommands"

for subcommand in $subcommands; do
  if grep -qE "^  $subcommand +Not built" <<< "$program_help"; then
    echo "SKIP: $subcommand is not built here"
    continue
  fi
  usage=$("$TOOLS" "$subcommand" --help | sed -n '1s/^Usage: kartovan-tools //p')
  [[ $(page_usage "$subcommand") == "$usage" ]] ||
    fail "$subcommand: the page's heading '$(page_usage "$subcommand")' is not the usage '$usage'"
  missing=$(comm -23 <(help_options "$subcommand") <(page_options "$subcommand"))
  [[ -z $missing ]] || fail "$subcommand: options missing from the page:" $missing
  stale=$(comm -13 <(help_options "$subcommand") <(page_options "$subcommand"))
  [[ -z $stale ]] || fail "$subcommand: the page describes options the program does not have:" $stale
done

for documented in $(plain | sed -n 's/^\.SS \([a-z-]*\) .*/\1/p'); do
  grep -qx -- "$documented" <<< "$subcommands" && continue
  "$TOOLS" "$documented" --help > /dev/null 2> "$WORK/errors"
  grep -q "built without" "$WORK/errors" ||
    fail "the page describes a subcommand '$documented' the program does not have"
done

for option in --help --version; do
  grep -qF -- "$option" <<< "$program_help" || fail "kartovan-tools --help does not name $option"
  plain | grep -qx "\.B $option" || fail "the page does not describe $option"
done
finish
