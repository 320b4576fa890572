#!/usr/bin/env bash
# The options that tebrio-batch --help lists are the ones its manual page describes, the
# README's "Using it" section names and the bash completion offers: one option added or
# renamed in the program without the others fails here.
#
#   tests/cli/check-option-docs.sh TEBRIO_BATCH SOURCE_DIR
set -euo pipefail

program=$1
source_dir=$(cd "$2" && pwd)
man_page=$source_dir/packaging/man/tebrio-batch.1.scd
completion=$source_dir/packaging/bash-completion/tebrio-batch
readme=$source_dir/README.md

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# "  -h, --help       print ..." gives -h and --help; "  --from N ..." gives --from.
help_options=$("$program" --help | grep -oE '^  -[-a-z]*(, -[-a-z]*)?' | tr ',' '\n' |
  sed 's/^ *//' | sort -u)
[ -n "$help_options" ] || {
  echo "FAIL: $program --help lists no option" >&2
  exit 1
}
# The manual page's OPTIONS section: "*--from* _N_", "*-h*, *--help*".
man_options=$(sed -n '/^# OPTIONS/,/^# /p' "$man_page" | grep -E '^\*-' |
  grep -oE '\*-[-a-z]*\*' | tr -d '*' | sort -u)
[ "$man_options" = "$help_options" ] ||
  fail "the manual page describes $(echo $man_options), --help lists $(echo $help_options)"

using_it=$(sed -n '/^## Using it/,/^## /p' "$readme")
completion_words=$(sed -n "/compgen -W '--/,/'/p" "$completion" | tr -s " '\n" '\n')
for option in $help_options; do
  grep -qF "\`$option" <<<"$using_it" || fail "README's \"Using it\" does not name $option"
  grep -qxF -- "$option" <<<"$completion_words" || fail "the completion does not offer $option"
done

[ "$failures" -eq 0 ] || exit 1
echo "ok: --help, the manual page, the README and the completion name the same options"
