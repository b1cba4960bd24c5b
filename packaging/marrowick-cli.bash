# bash completion for marrowick-cli: its commands, each command's options, the values
# of --table, --format and --compression, and the files that each operand, --out and
# --into take (archives by their extensions, folders, any file). The names that compare,
# refs and duplicate take after their table, paths inside an archive, column keys, the
# keys of --keys, the formulas of --column and the assignments of set are left to the
# user.
# Installed as share/bash-completion/completions/marrowick-cli.

# _marrowick_cli_files KIND WORD: the names that complete WORD, KIND being archive
# (.hpi, .ufo, .gp? in any letter case, and folders to walk into), folder or file.
_marrowick_cli_files() {
  local kind=$1 word=$2 name
  compopt -o filenames 2>/dev/null
  case $kind in
    folder) mapfile -t COMPREPLY < <(compgen -d -- "$word") ;;
    file) mapfile -t COMPREPLY < <(compgen -f -- "$word") ;;
    archive)
      COMPREPLY=()
      while IFS= read -r name; do
        if [[ -d $name ]]; then
          COMPREPLY+=("$name")
        else
          case ${name,,} in
            *.hpi | *.ufo | *.gp?) COMPREPLY+=("$name") ;;
          esac
        fi
      done < <(compgen -f -- "$word")
      ;;
  esac
}

_marrowick_cli() {
  local word=${COMP_WORDS[COMP_CWORD]}
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  # "--table=we" reaches us as "--table" "=" "we" (the "=" breaks words).
  if [[ $word == = ]]; then
    previous=${COMP_WORDS[COMP_CWORD - 1]}
    word=
  elif [[ $previous == = ]] && ((COMP_CWORD >= 2)); then
    previous=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  # The command is the first word that is not an option; the words after it that are
  # neither options nor option values are its operands, except that compare, refs and
  # duplicate read the words after their --table TABLE as names.
  local command= options_end= operands=0 names= index current
  local value_options="--table --sort --format --filter --keys --compression --if-unchanged --x --y --color --out --into --column --build-power"
  for ((index = 1; index < COMP_CWORD; index++)); do
    current=${COMP_WORDS[index]}
    if [[ -z $command ]]; then
      [[ $current == -* ]] || command=$current
      continue
    fi
    if [[ -z $options_end && $current == -- ]]; then
      options_end=yes
      names=
    elif [[ -z $options_end && $current == -* ]]; then
      names=
      [[ ($command == compare || $command == refs || $command == duplicate) && $current == --table ]] && names=yes
      [[ " $value_options " == *" $current "* && ${COMP_WORDS[index + 1]} != = ]] && ((index++))
    elif [[ $current == = ]]; then
      ((index++))  # the value after "--option="
    elif [[ -z $names ]]; then
      ((operands++))
    fi
  done

  if [[ -z $command ]]; then
    case $word in
      -*) mapfile -t COMPREPLY < <(compgen -W "-h --help --version" -- "$word") ;;
      *) mapfile -t COMPREPLY < <(compgen -W "ls cat list extract pack put add rm mv mkdir set apply check compare refs plot picture duplicate diff" -- "$word") ;;
    esac
    return 0
  fi

  if [[ -z $options_end ]]; then
    case $previous in
      --table) mapfile -t COMPREPLY < <(compgen -W "units weapons download corpses" -- "$word"); return 0 ;;
      --format)
        local formats="tsv csv json"
        [[ $command == diff ]] && formats+=" markdown"
        mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$word")
        return 0
        ;;
      --compression) mapfile -t COMPREPLY < <(compgen -W "lz77 zlib none" -- "$word"); return 0 ;;
      --sort | --filter | --keys | --if-unchanged | --x | --y | --color | --column | --build-power)
        COMPREPLY=(); return 0 ;;  # keys, an expression, a hash, a formula, a number
      --out) _marrowick_cli_files file "$word"; return 0 ;;
      --into) _marrowick_cli_files archive "$word"; return 0 ;;
    esac
    if [[ $word == -* ]]; then
      local options="-h --help"
      case $command in
        list) options+=" --table --sort --format --filter --numeric --all --keys --every-key --column --build-power --bytes" ;;
        ls) options+=" --hash" ;;
        pack) options+=" --compression" ;;
        put) options+=" --if-unchanged --no-wait" ;;
        add) options+=" --replace --if-unchanged --no-wait" ;;
        rm) options+=" --if-unchanged --no-wait" ;;
        mv) options+=" --replace --no-wait" ;;
        mkdir) options+=" --no-wait" ;;
        duplicate) options+=" --table --into --no-wait" ;;
        diff) options+=" --table --format --bytes" ;;
        set) options+=" --table --filter --all --dry-run --format" ;;
        apply) options+=" --table --dry-run --column --build-power --format" ;;
        check) options+=" --format --bytes" ;;
        compare) options+=" --table --format --differing --every-copy --keys --every-key --column --build-power --bytes" ;;
        plot) options+=" --table --x --y --color --filter --all --column --build-power --out" ;;
        refs) options+=" --table --format --bytes" ;;
        picture) options+=" --out" ;;
      esac
      mapfile -t COMPREPLY < <(compgen -W "$options" -- "$word")
      return 0
    fi
  fi

  # A name after compare's, refs' or duplicate's table.
  if [[ -n $names ]]; then
    COMPREPLY=()
    return 0
  fi

  # The operand under the cursor, by its place: ARCHIVE, FOLDER, PATH (inside an
  # archive: none) or FILE.
  local kinds
  case $command in
    ls | list | check | compare | refs | plot | picture | set | duplicate) kinds=(archive) ;;  # all but ls take any number
    cat) kinds=(archive none) ;;
    extract) kinds=(archive folder) ;;
    pack) kinds=(folder file) ;;
    put | add) kinds=(archive none file) ;;
    rm | mv | mkdir) kinds=(archive none none) ;;  # rm: any number of paths
    diff) kinds=(archive archive) ;;
    *) kinds=(file) ;;
  esac
  local kind=${kinds[operands]:-}
  # set: archives, then assignments; picture: archives, then a unit's name; apply:
  # archives, then the CSV (any file).
  case $command in
    list | check | compare | refs | plot | picture | set | duplicate) kind=archive ;;
    apply) kind=file ;;
    rm) ((operands > 0)) && kind=none ;;
  esac
  if [[ -z $kind || $kind == none ]]; then
    COMPREPLY=()
  else
    _marrowick_cli_files "$kind" "$word"
  fi
  return 0
}

complete -F _marrowick_cli marrowick-cli
