#!/usr/bin/env bash
# bash completion of marrowick-cli, held against the program's own help: every command
# that "--help" lists, every option of each command's "--help" and every value that an
# option lists (units|weapons|...) completes; then operands complete to the right kind
# of file.
# Usage: bash_completion_test.sh PROGRAM COMPLETION_SCRIPT
set -u
program=$1
source "$2"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# completions LINE: what completes the last word of LINE (an empty word when LINE ends
# in a blank), sorted, one a line.
completions() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _marrowick_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect_among LINE WORD...: each WORD completes LINE.
expect_among() {
  local line=$1 offered word
  shift
  offered=$(completions "$line")
  for word in "$@"; do
    grep -qxF -- "$word" <<<"$offered" || fail "'$line' does not offer '$word' (it offers: $(echo $offered))"
  done
}

# expect_exactly LINE WORD...: LINE completes to these WORDs and nothing else.
expect_exactly() {
  local line=$1 offered expected
  shift
  offered=$(completions "$line")
  expected=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
  [ "$offered" = "$expected" ] || fail "'$line' offers '$(echo $offered)', expected '$(echo $expected)'"
}

# The commands, from the lines "  NAME ..." below "Commands:" in the program's help.
commands=$("$program" --help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p')
[ -n "$commands" ] || fail "'$program --help' lists no commands"
expect_among "marrowick-cli " $commands
expect_among "marrowick-cli --" --help --version

for command in $commands; do
  help=$("$program" "$command" --help)
  # Option lines: "  -h,--help ...", "  --table units|weapons|... ...".
  options=$(sed -n 's/^  \(-[^ ]*\).*/\1/p' <<<"$help" | tr ',' '\n' | grep '^--')
  expect_among "marrowick-cli $command --" $options
  while read -r option values; do
    [[ $values == *"|"* ]] || continue
    expect_exactly "marrowick-cli $command $option " ${values//|/ }
    expect_exactly "marrowick-cli $command $option = " ${values//|/ }
  done < <(sed -n 's/^  \(--[a-z-]*\) \([^ ]*\).*/\1 \2/p' <<<"$help")
done

# Operands: archives by extension in any letter case (and folders to walk into),
# folders alone, any file; the word after an option's value is an operand again.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir mod
touch a.ufo B.HPI c.gp3 notes.txt
expect_exactly "marrowick-cli ls " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli list a.ufo --table units " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli list --format=csv " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli extract a.ufo " mod
expect_exactly "marrowick-cli pack " mod
expect_exactly "marrowick-cli pack mod " B.HPI a.ufo c.gp3 mod notes.txt
expect_exactly "marrowick-cli cat a.ufo " ""
expect_exactly "marrowick-cli put a.ufo units/X.FBI n" notes.txt
expect_exactly "marrowick-cli list a.ufo --sort " ""
expect_exactly "marrowick-cli pack --compression z" zlib
# compare: archives before --table, names after its table; "--" ends the names.
expect_exactly "marrowick-cli compare a.ufo " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli compare a.ufo --table units " ""
expect_exactly "marrowick-cli compare a.ufo --table units VELSCOUT " ""
expect_exactly "marrowick-cli compare a.ufo --table units VELSCOUT --format " csv json tsv
expect_exactly "marrowick-cli compare a.ufo --table units VELSCOUT --differing " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli compare --table units VELSCOUT -- " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli plot a.ufo --x " ""
expect_exactly "marrowick-cli plot a.ufo --out n" notes.txt
expect_exactly "marrowick-cli plot a.ufo --out plot.svg " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli set a.ufo --filter " ""
expect_exactly "marrowick-cli set a.ufo --dry-run " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli apply a.ufo " B.HPI a.ufo c.gp3 mod notes.txt
expect_exactly "marrowick-cli add a.ufo units/X.FBI n" notes.txt
expect_exactly "marrowick-cli rm a.ufo units/X.FBI " ""
expect_exactly "marrowick-cli mv a.ufo " ""
expect_exactly "marrowick-cli diff a.ufo " B.HPI a.ufo c.gp3 mod
expect_exactly "marrowick-cli duplicate a.ufo --table units VELSCOUT " ""
expect_exactly "marrowick-cli duplicate a.ufo --table units VELSCOUT VELNEW --into " B.HPI a.ufo c.gp3 mod

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "completion matches the help of $program"
