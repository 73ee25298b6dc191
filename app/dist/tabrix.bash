# bash completion for tabrix: commands and their options, global options.
# The lists come from "tabrix --help-all" of the tabrix being completed, so they always match
# the installed program; they are read once per shell.

_tabrix_help_lists() {
  # Prints "global OPTION", "command NAME" and "option COMMAND OPTION" lines.
  "$1" --help-all 2>/dev/null | awk '
    /^Subcommands:/ { in_commands = 1; next }
    !in_commands && /^  +-/ {
      n = split($1, names, ",")
      for (i = 1; i <= n; i++) print "global " names[i]
      next
    }
    in_commands && /^[a-zA-Z]/ {
      sub(/,.*/, "", $0); command = $1; print "command " command; next
    }
    in_commands && /^    +-/ {
      n = split($1, names, ",")
      for (i = 1; i <= n; i++) print "option " command " " names[i]
      next
    }
    in_commands && /^[^ ]/ { exit }'
}

_tabrix() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local program=${COMP_WORDS[0]}
  if [[ ${_tabrix_program-} != "$program" ]]; then
    _tabrix_lists=$(_tabrix_help_lists "$program")
    _tabrix_program=$program
  fi

  # Options taking a file or a folder.
  case $prev in
    -w | --workbook)
      COMPREPLY=($(compgen -f -X '!*.xlsx' -- "$cur") $(compgen -d -- "$cur"))
      return
      ;;
    --data-dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    --db-type)
      COMPREPLY=($(compgen -W "oracle db2 mysql sybase postgresql sqlserver sqlite" -- "$cur"))
      return
      ;;
    --mapping | --file)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W "tsv csv table" -- "$cur"))
      return
      ;;
  esac

  local globals commands command="" word i
  globals=$(awk '$1 == "global" { print $2 }' <<<"$_tabrix_lists")
  commands=$(awk '$1 == "command" { print $2 }' <<<"$_tabrix_lists")
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if grep -qxF -- "$word" <<<"$commands"; then
      command=$word
      break
    fi
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "$globals" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
    return
  fi
  if [[ $cur == -* ]]; then
    local own
    own=$(awk -v c="$command" '$1 == "option" && $2 == c { print $3 }' <<<"$_tabrix_lists")
    COMPREPLY=($(compgen -W "$own $globals" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

complete -o filenames -F _tabrix tabrix
