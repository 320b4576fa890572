#!/usr/bin/env bash
# Starts the installed window program through PREFIX/bin/tebrio from an unrelated folder
# on the current display, waits for its window, and checks that the program made its own
# folder, with the link resolved, the working folder: the one its catalogue and font are
# read from. Then ends it.
#
#   tests/install/check-window.sh PREFIX
set -euo pipefail

prefix=$(cd "$1" && pwd)
program_dir=$(realpath "$prefix/lib/tebrio")

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($prefix): $*" >&2
  [ -f "$work/console" ] && sed 's/^/  tebrio: /' "$work/console" >&2
  exit 1
}

# A home of its own: the single-instance guard of a Tebrio the user runs meanwhile would
# refuse this start, and the toolkit's settings stay out of the real home.
mkdir "$work/home" "$work/elsewhere"
(cd "$work/elsewhere" && HOME="$work/home" exec "$prefix/bin/tebrio" >"$work/console" 2>&1) &
pid=$!

timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tebrio$' >/dev/null ||
  fail "no window named Tebrio appeared"
cwd=$(readlink "/proc/$pid/cwd")
[ "$cwd" = "$program_dir" ] || fail "the working folder is $cwd, not the program folder $program_dir"
grep -q '^wx' "$work/console" || fail "the start-up did not write the toolkit's version"

echo "ok: the window of $prefix/bin/tebrio runs in $program_dir"
