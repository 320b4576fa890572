#!/usr/bin/env bash
# Checks tebrio-batch's bash completion as bash-completion itself finds and runs it: loaded
# on demand from DATA_DIR/bash-completion/completions (the installed share/ folder, or a
# copy of the source file laid out the same way), then asked for each line of a table.
#
#   tests/cli/check-completion.sh DATA_DIR
set -euo pipefail

data_dir=$(cd "$1" && pwd)
loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || {
  echo "FAIL: bash-completion is not installed ($loader is missing)" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch meet.mdb MEET2.MDB entries.lxf start.lef notes.txt cards.pdf ./-odd.mdb
mkdir folder

# Only DATA_DIR may provide the completion: no user folder, no system folder.
export HOME=$work XDG_DATA_HOME=$work/nothing XDG_DATA_DIRS=$data_dir
export BASH_COMPLETION_USER_DIR=$work/nothing LC_ALL=C

bash --norc --noprofile -s -- "$loader" <<'SCRIPT'
set -u
shopt -s extglob progcomp
source "$1"
__load_completion tebrio-batch || { echo "FAIL: bash-completion finds no completion for tebrio-batch" >&2; exit 1; }
function=$(complete -p tebrio-batch | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[ -n "$function" ] || { echo "FAIL: tebrio-batch's completion names no function" >&2; exit 1; }

# The words of a line as readline hands them to a completion: split at blanks and around
# "=", the last one being the word under the cursor at the end of the line.
completions() {  # <line>
  local line=$1 part
  local -a parts
  COMP_WORDS=()
  read -ra parts <<<"$line"
  for part in "${parts[@]}"; do
    while [[ $part == *=* ]]; do
      [[ -n ${part%%=*} ]] && COMP_WORDS+=("${part%%=*}")
      COMP_WORDS+=("=")
      part=${part#*=}
    done
    [[ -n $part ]] && COMP_WORDS+=("$part")
  done
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function" tebrio-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd ' ' -
}

failures=0
expect() {  # <line> <completions, sorted, blank-separated>
  local got
  got=$(completions "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: '$1' completes to '$got', not '$2'" >&2
    failures=$((failures + 1))
  fi
}

expect 'tebrio-batch -' '-- --empty-lanes --from --heat-from --heat-to --help --paper --phase --reader --skip-bad-rows --sort --stacked --to --version -h'
expect 'tebrio-batch --s' '--skip-bad-rows --sort --stacked'
expect 'tebrio-batch --reader ' 'ado mdbtools'
expect 'tebrio-batch --reader=m' 'mdbtools'
expect 'tebrio-batch --reader ado meet.mdb ' 'cards.pdf folder'
expect 'tebrio-batch meet.mdb --ver' '--version'
expect 'tebrio-batch --phase ' '0 1 2'
expect 'tebrio-batch --phase=' '0 1 2'
expect 'tebrio-batch --sort ' '0 1'
expect 'tebrio-batch --from ' ''
expect 'tebrio-batch --heat-to ' ''
expect 'tebrio-batch --paper ' 'a4 letter'
expect 'tebrio-batch --paper=l' 'letter'
# The first path is the championship, the second the PDF; options and their values in
# between are not paths.
expect 'tebrio-batch ' '-odd.mdb MEET2.MDB entries.lxf folder meet.mdb start.lef'
expect 'tebrio-batch m' 'meet.mdb'
expect 'tebrio-batch meet.mdb ' 'cards.pdf folder'
expect 'tebrio-batch --from 3 --skip-bad-rows meet.mdb ' 'cards.pdf folder'
expect 'tebrio-batch --to=3 meet.mdb --sort 1 ' 'cards.pdf folder'
expect 'tebrio-batch --paper letter --heat-from 3 --stacked meet.mdb ' 'cards.pdf folder'
expect 'tebrio-batch meet.mdb cards.pdf ' ''
# After "--" only paths, even those that begin with "-".
expect 'tebrio-batch -- -' '-odd.mdb'
expect 'tebrio-batch --phase 1 -- -odd.mdb ' 'cards.pdf folder'

[ "$failures" -eq 0 ] || exit 1
SCRIPT
echo "ok: bash completes tebrio-batch from $data_dir"
