#!/usr/bin/env bash
# Remakes the README's pictures from the program itself:
#   docs/card-sheet.png   the first sheet of the finals of events 1 and 2 of the demo
#                         championship, as tebrio-batch prints it
#   docs/window.png       the window as it opens, on a virtual display
#
#   scripts/make-pictures.sh [BUILD_FOLDER]   (default: build; configured when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# Always a virtual display of its own, so that the window looks the same whoever runs this.
if [ -z "${TEBRIO_PICTURES_DISPLAY:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEBRIO_BUILD_TESTS=OFF
  fi
  cmake --build "$build" --target tebrio tebrio-batch
  exec env TEBRIO_PICTURES_DISPLAY=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1 dbus-run-session -- \
    xvfb-run -a -s '-screen 0 1024x768x24 -noreset' "$0" "$@"
fi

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
mkdir -p docs

"$build/bin/tebrio-batch" examples/demo.mdb "$work/finals.pdf" --from 1 --to 2 --phase 1
pdftoppm -png -r 70 -f 1 -l 1 -singlefile "$work/finals.pdf" "$work/card-sheet"
mv "$work/card-sheet.png" docs/card-sheet.png
echo "wrote docs/card-sheet.png"

# A home of its own keeps a running Tebrio's single-instance guard out of the way.
mkdir "$work/home"
HOME="$work/home" "$build/bin/tebrio" >"$work/console" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tebrio$' | head -n 1) || {
  cat "$work/console" >&2
  echo "make-pictures: the window did not appear" >&2
  exit 1
}
# The window is mapped before its controls have drawn themselves.
sleep 1
import -window "$window" "png:$work/window.png"
mv "$work/window.png" docs/window.png
echo "wrote docs/window.png"
