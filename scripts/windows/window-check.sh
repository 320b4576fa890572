#!/usr/bin/env bash
# Drives the installed tebrio.exe under wine on the display in $DISPLAY, as a user would:
# the window opens with its title, a screenshot is kept; Generate on a real .mdb goes
# through both file dialogs (the save dialog's Galician title comes from the installed
# catalogue) to ADO, which cannot open a Jet database under wine: the failure must reach
# the console and an error box, and the window must go on and close normally. The titles
# looked for are the Galician ones of the installed catalogue.
#
#   window-check.sh WINEPREFIX PROGRAM_FOLDER RESULTS_FOLDER DATABASE.mdb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wineprefix=$1
program=$2
results=$3
database=$4
export WINEPREFIX=$wineprefix

fail() {
  echo "window-check: FAILED: $*" >&2
  import -window root "$results/failure.png" 2>/dev/null || true
  exit 1
}
# The id of the first visible window whose name matches, waiting up to 60 s for it.
window_named() {
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) ||
    true
  [ -n "$id" ] || fail "no window named \"$1\" appeared"
  echo "$id"
}
# Types into the window that has the keyboard focus of `id`'s program.
type_into() {  # <window id> <text>
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 2  # wine draws the file dialog's fields a moment after its window appears
  xdotool type --delay 20 "$2"
  xdotool key Return
}

cd "$results"
"$here/wine-run.sh" "$wineprefix" "$program/tebrio.exe" >"$results/window-console.txt" 2>&1 &
pid=$!

main=$(window_named '^Tebrio$')
sleep 2
import -window "$main" "$results/window.png"
[ "$(xdotool getwindowname "$main")" = Tebrio ] || fail "the window's title is not Tebrio"

# The generate button spans the middle of the window, a quarter of the way up from its foot.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT * 74 / 100)) click 1

browse=$(window_named '^Examinar\.\.\.$')
type_into "$browse" "$(winepath -w "$database")"
save=$(window_named '^Gardar como')
import -window "$save" "$results/save-dialog.png"
type_into "$save" "$(winepath -w "$results/window-cards.pdf")"

error_box=$(window_named '^erro$')
sleep 1
import -window "$error_box" "$results/error-box.png"
xdotool windowfocus --sync "$error_box" 2>/dev/null || true
xdotool key Return
sleep 1
[ ! -e "$results/window-cards.pdf" ] || fail "a PDF was written although ADO failed"

# Still working: the window closes through its own Close button (bottom right).
xdotool mousemove --window "$main" $((WIDTH - 45)) $((HEIGHT - 20)) click 1
status=0
timeout 60 tail --pid=$pid -f /dev/null || fail "tebrio.exe did not end after Close"
wait $pid || status=$?
[ "$status" -eq 0 ] || fail "tebrio.exe ended with status $status"
console=$(tr -d '\r' <"$results/window-console.txt")
grep -qi "unhandled\|page fault" <<<"$console" && fail "tebrio.exe crashed: $console"
[ "$(grep -cv '^wx ' <<<"$console")" -ge 2 ] ||
  fail "the failure did not reach the console: $console"
echo "window-check: window, dialogs and error box seen; console: $(tail -n 1 <<<"$console")"
