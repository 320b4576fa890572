#!/usr/bin/env bash
# Drives the installed tebrio.exe under wine on the display in $DISPLAY, as a user would:
# the window opens with its title, a screenshot is kept; Generate on a real .mdb goes
# through both file dialogs (the save dialog's Galician title comes from the installed
# catalogue) to ADO, which cannot give the rows of a Jet database under wine, so the
# program reads it through the mdbtools programs beside it: the road taken reaches the
# console, the success message is shown, the PDF holds the cards of EXPECTED.txt (the Linux
# build's, as pdftotext reads them), and the window goes on and closes normally. The titles
# looked for are the Galician ones of the installed catalogue.
#
#   window-check.sh WINEPREFIX PROGRAM_FOLDER RESULTS_FOLDER DATABASE.mdb EXPECTED.txt
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wineprefix=$1
program=$2
results=$3
database=$4
expected=$5
export WINEPREFIX=$wineprefix

fail() {
  echo "window-check: FAILED: $*" >&2
  import -window root "$results/failure.png" 2>/dev/null || true
  for window in $(xdotool search --onlyvisible --pid "${pid:-0}" 2>/dev/null); do
    echo "window-check: a window of tebrio.exe: \"$(xdotool getwindowname "$window")\"" >&2
  done
  exit 1
}
# The first visible window of tebrio.exe whose name matches, waiting up to 120 s for it:
# only that process's windows count, so a wine helper's window is never taken for ours.
window_named() {  # <pattern>
  local id="" deadline=$((SECONDS + 120))
  while [ -z "$id" ] && [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || fail "tebrio.exe ended while a window named \"$1\" was awaited"
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] || sleep 0.2
  done
  [ -n "$id" ] || fail "no window named \"$1\" appeared"
  echo "$id"
}
gone() {  # <window id>: the window is no longer shown
  ! xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$1"
}
# Waits until a window has been drawn at its final size: two looks at its geometry a
# moment apart agree, and the picture of it is no longer all one colour.
settled() {  # <window id>
  local before="" now deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    now=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || true
    if [ -n "$now" ] && [ "$now" = "$before" ] &&
      [ "$(import -window "$1" -format '%k' info: 2>/dev/null || echo 1)" -gt 1 ]; then
      return 0
    fi
    before=$now
    sleep 0.3
  done
  fail "window $1 was not drawn"
}
# Gives a dialog the keyboard and types a path into it until the dialog takes it and goes
# away. With no window manager the keyboard follows the pointer, so the pointer is moved
# into the dialog too; on a busy machine wine may still be setting up the dialog's field,
# so a dialog that is still shown after its Return gets its field cleared and the path typed
# again.
enter_path() {  # <dialog window id> <path>
  local attempt deadline
  settled "$1"
  for attempt in 1 2 3 4 5; do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" $((WIDTH / 2)) 10
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --clearmodifiers --delay 20 "$2"
    xdotool key --clearmodifiers Return
    deadline=$((SECONDS + 15 * attempt))
    while [ $SECONDS -lt $deadline ]; do
      gone "$1" && return 0
      sleep 0.2
    done
    echo "window-check: the dialog did not take the path (try $attempt); typing it again" >&2
  done
  fail "the dialog \"$(xdotool getwindowname "$1")\" never took the path $2"
}

cd "$results"
"$here/wine-run.sh" "$wineprefix" "$program/tebrio.exe" >"$results/window-console.txt" 2>&1 &
pid=$!

main=$(window_named '^Tebrio$')
settled "$main"
import -window "$main" "$results/window.png"
[ "$(xdotool getwindowname "$main")" = Tebrio ] || fail "the window's title is not Tebrio"

# The generate button spans the middle of the window, about 106 px up from its foot: the rows
# for the meet day went in above it, and the window grew by just their height.
# A click that the program did not see yet (no other window of it came up) is given again.
eval "$(xdotool getwindowgeometry --shell "$main")"
for attempt in 1 2 3 4; do
  xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT - 106)) click 1
  deadline=$((SECONDS + 15 * attempt))
  while [ $SECONDS -lt $deadline ] &&
    [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -cvx "$main")" -eq 0 ]; do
    sleep 0.2
  done
  [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -cvx "$main")" -eq 0 ] ||
    break
done

browse=$(window_named '^Examinar\.\.\.$')
enter_path "$browse" "$(winepath -w "$database")"
save=$(window_named '^Gardar como')
settled "$save"
import -window "$save" "$results/save-dialog.png"
enter_path "$save" "$(winepath -w "$results/window-cards.pdf")"

# What the generation ends with: the success message (captioned like the window) or an
# error box.
deadline=$((SECONDS + 300))
message_box=""
while [ -z "$message_box" ]; do
  [ $SECONDS -lt $deadline ] || fail "no message came after the save dialog"
  kill -0 "$pid" 2>/dev/null || fail "tebrio.exe ended during the generation"
  message_box=$(xdotool search --all --onlyvisible --pid "$pid" --name '^(Tebrio|erro)$' \
    2>/dev/null | grep -vx "$main" | head -n 1) || true
  [ -n "$message_box" ] || sleep 0.5
done
settled "$message_box"
import -window "$message_box" "$results/message-box.png"
[ "$(xdotool getwindowname "$message_box")" = Tebrio ] ||
  fail "the generation failed: $(tr -d '\r' <"$results/window-console.txt")"
# A Return given again after the box has gone would press the window's button behind it,
# so it is given again only when the box has stayed long after the one before.
answer() {  # <message box id>: presses its default button
  local attempt deadline
  for attempt in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" $((WIDTH / 2)) 10
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    deadline=$((SECONDS + 20 * attempt))
    while [ $SECONDS -lt $deadline ]; do
      gone "$1" && return 0
      sleep 0.2
    done
  done
  fail "the message box \"$(xdotool getwindowname "$1")\" did not close"
}
answer "$message_box"
[ -s "$results/window-cards.pdf" ] || fail "the success message came, but no PDF was written"
pdftotext "$results/window-cards.pdf" "$results/window-cards.txt"
diff -u "$expected" "$results/window-cards.txt" >&2 ||
  fail "the window printed other cards than the Linux build"

# Still working: the window closes through its own Close button (bottom right), clicked
# again while the program has not seen it yet.
eval "$(xdotool getwindowgeometry --shell "$main")"
deadline=$((SECONDS + 60))
while kill -0 "$pid" 2>/dev/null && ! gone "$main"; do
  [ $SECONDS -lt $deadline ] || fail "tebrio.exe did not end after Close"
  xdotool mousemove --window "$main" $((WIDTH - 45)) $((HEIGHT - 20)) click 1
  timeout 5 tail --pid=$pid -f /dev/null || true
done
timeout 60 tail --pid=$pid -f /dev/null || fail "tebrio.exe did not end after Close"
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || fail "tebrio.exe ended with status $status"
console=$(tr -d '\r' <"$results/window-console.txt")
grep -qi "unhandled\|page fault" <<<"$console" && fail "tebrio.exe crashed: $console"
grep -q '^ADO could not give the rows (.*): reading through mdbtools$' <<<"$console" ||
  fail "the road taken did not reach the console: $console"
echo "window-check: window, dialogs, success message and the PDF seen; console: $(grep "reading through" <<<"$console")"
