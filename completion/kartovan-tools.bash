# bash completion for kartovan-tools: the subcommands, each subcommand's
# options, the fixed values of an option (utm|polyconic, H|L...), and file
# names for operands and for options that take a FILE.
#
# The subcommands and options are read from the program's own --help, so
# they are always those of the build being completed (a build without
# cairo has no preview and picture).

# Prints one line per option of SUBCOMMAND's help: the option's names
# (-o,--output), the number of values it takes, and its first value's name
# (FILE, utm|polyconic...). A value's fixed choices given only in the usage
# line ([--paper letter|a4|fanfold]) are taken from there.
_kartovan_tools_options() {
  "$1" "$2" --help 2>/dev/null | awk '
    NR == 1 {
      for (i = 1; i < NF; i++) {
        word = $i; sub(/^\[/, "", word)
        value = $(i + 1); sub(/\]$/, "", value)
        if (word ~ /^--/ && value ~ /\|/) usage_choice[word] = value
      }
    }
    /^Options:/ { options = 1; next }
    options && /^  +-/ {
      label = $0
      sub(/^ +/, "", label)
      sub(/  .*/, "", label)
      n = split(label, words, " ")
      names = ""; count = 0; first = ""
      for (i = 1; i <= n; i++) {
        if (words[i] ~ /^-/) {
          name = words[i]; sub(/,$/, "", name)
          names = names (names == "" ? "" : ",") name
        } else {
          if (count++ == 0) first = words[i]
        }
      }
      split(names, all, ",")
      for (k in all) if (all[k] in usage_choice && first !~ /\|/) first = usage_choice[all[k]]
      print names, count, (first == "" ? "-" : first)
    }'
}

# Prints the subcommands the program's help lists, one a line.
_kartovan_tools_subcommands() {
  "$1" --help 2>/dev/null | awk '/^Subcommands:/ { on = 1; next } on && !/^  [a-z]/ { exit } on { print $1 }'
}

_kartovan_tools() {
  local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
  [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
  COMPREPLY=()

  if ((COMP_CWORD == 1)); then
    local subcommands
    subcommands=$(_kartovan_tools_subcommands "$program")
    COMPREPLY=($(compgen -W "$subcommands --help --version" -- "$cur"))
    return
  fi

  local subcommand=${COMP_WORDS[1]} line names count value
  local -A takes=() value_of=()
  local options=()
  while read -r names count value; do
    local name
    for name in ${names//,/ }; do
      options+=("$name")
      takes[$name]=$count
      value_of[$name]=$value
    done
  done < <(_kartovan_tools_options "$program" "$subcommand")
  ((${#options[@]})) || return

  # Which word is being completed: an option's value, an option, or an operand.
  local i=2 wanted="" left=0 operands_only=0
  while ((i < COMP_CWORD)); do
    local word=${COMP_WORDS[i]}
    if ((left > 0)); then
      [[ $word == = ]] || left=$((left - 1))
    elif ((!operands_only)) && [[ $word == -- ]]; then
      operands_only=1
    elif ((!operands_only)) && [[ -n ${takes[$word]+set} ]]; then
      left=${takes[$word]}
      wanted=${value_of[$word]}
    fi
    i=$((i + 1))
  done
  [[ $cur == = ]] && cur=""

  if ((left > 0)); then
    case $wanted in
      FILE) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$cur")) ;;
      *'|'*)
        # Fixed choices only: a placeholder beside them (DEFINITION|utm), a
        # word of capitals, is no word to type; H|L are choices.
        local choice choices=()
        for choice in ${wanted//|/ }; do
          [[ $choice =~ ^[A-Z][A-Z]+$ ]] || choices+=("$choice")
        done
        COMPREPLY=($(compgen -W "${choices[*]}" -- "$cur")) ;;
    esac
    return
  fi
  if ((!operands_only)) && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "${options[*]}" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -F _kartovan_tools kartovan-tools
