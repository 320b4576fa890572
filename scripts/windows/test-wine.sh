#!/usr/bin/env bash
# The Windows build's checks under wine, on the display in $DISPLAY (the test command runs
# this under xvfb-run): builds the installer with the cross-built tests, installs it
# silently into a fresh 32-bit prefix of our own, runs the cross-built tests, starts the
# installed programs, and compares the cards the Windows road prints with the Linux build's.
#
#   scripts/windows/test-wine.sh NATIVE_BUILD_DIR
#
# NATIVE_BUILD_DIR is a Linux build with its tests (tebrio-batch, write_sample_championship).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
native=$(cd "${1:?usage: test-wine.sh NATIVE_BUILD_DIR}" && pwd)
start=$SECONDS

scripts/build-windows.sh --tests

out=$root/build-windows
build=$out/build
results=$out/test-results
wineprefix=$build/wine-prefix
rm -rf "$results" "$wineprefix"
mkdir -p "$results"
run() { scripts/windows/wine-run.sh "$wineprefix" "$@"; }
fail() {
  echo "test-wine: FAILED: $*" >&2
  exit 1
}
passed=0
pass() {
  passed=$((passed + 1))
  echo "test-wine: ok: $*"
}

echo "== the installer, silently"
run "$out/tebrio-setup.exe" /S
WINEPREFIX=$wineprefix wineserver -w
installed="$wineprefix/drive_c/Program Files/Tebrio"
for file in tebrio.exe tebrio-batch.exe uninstall.exe locale/messages_gl.mo \
  fonts/open-sans/OpenSans-Regular.ttf mdbtools/mdb-sql.exe mdbtools/mdb-export.exe \
  mdbtools/mdb-count.exe mdbtools/COPYING.txt mdbtools/COPYING.LIB.txt; do
  [ -f "$installed/$file" ] || fail "the installer did not install $file"
done
[ -f "$wineprefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tebrio.lnk" ] ||
  fail "the installer made no Start-menu shortcut"
grep -q 'CurrentVersion\\\\Uninstall\\\\Tebrio' "$wineprefix/system.reg" ||
  fail "the installer did not register its uninstaller"
pass "installer: program folder with mdbtools, Start-menu shortcut, uninstaller"

echo "== the cross-built tests"
ctest --test-dir "$build" --output-on-failure -j "${TEBRIO_JOBS:-4}" --timeout 300 ||
  fail "cross-built tests"
pass "cross-built tests"

batch() { run "$installed/tebrio-batch.exe" "$@"; }

echo "== tebrio-batch.exe on files that are no database"
work=$results/batch
mkdir -p "$work"
echo "not a database" >"$work/notes.mdb"
for case in missing.mdb notes.mdb; do
  set +e
  batch "Z:$work/$case" "Z:$work/out.pdf" >"$work/$case.out" 2>"$work/$case.err"
  status=$?
  set -e
  [ "$status" -ne 0 ] || fail "tebrio-batch.exe $case ended with status 0"
  grep -q "$case" "$work/$case.err" || fail "tebrio-batch.exe $case: no message naming it: $(cat "$work/$case.err")"
  [ ! -e "$work/out.pdf" ] || fail "tebrio-batch.exe $case left a PDF"
  pass "tebrio-batch.exe $case: status $status, \"$(tail -n 1 "$work/$case.err" | tr -d '\r')\""
done

echo "== the same cards as the Linux build"
"$native/bin/write_sample_championship" "$results/sample.mdb"
for sort in 0 1; do
  "$native/bin/tebrio-batch" "$results/sample.mdb" "$results/linux-$sort.pdf" --sort $sort
  run "$build/bin/same_cards.exe" "Z:$results/windows-$sort.pdf" $sort
  pdftotext "$results/linux-$sort.pdf" "$results/linux-$sort.txt"
  pdftotext "$results/windows-$sort.pdf" "$results/windows-$sort.txt"
  [ -s "$results/linux-$sort.txt" ] || fail "the Linux build printed no cards"
  diff -u "$results/linux-$sort.txt" "$results/windows-$sort.txt" ||
    fail "the Windows road prints other cards than the Linux build (sort $sort)"
done
pass "the sample championship's cards read the same on Windows and Linux, in both orders"

if [ -f examples/demo.lxf ]; then
  echo "== a Lenex start list through the installed tebrio-batch.exe"
  "$native/bin/tebrio-batch" examples/demo.lxf "$results/demo-linux.pdf"
  batch "Z:$root/examples/demo.lxf" "Z:$results/demo-windows.pdf"
  pdftotext "$results/demo-linux.pdf" "$results/demo-linux.txt"
  pdftotext "$results/demo-windows.pdf" "$results/demo-windows.txt"
  diff -u "$results/demo-linux.txt" "$results/demo-windows.txt" ||
    fail "tebrio-batch.exe prints other cards from examples/demo.lxf than the Linux build"
  pass "examples/demo.lxf: the same cards from tebrio-batch.exe as from the Linux build"
fi

echo "== tebrio-batch.exe on Lenex files that are not well-formed or cannot be printed"
work=$results/lenex
mkdir -p "$work"
lenex() {  # <the entry's attributes> <the event's number> <surname> [text before the root]
  printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' "${4:-}" '<LENEX version="3.0"><MEETS>' \
    '<MEET name="Trofeo" city="LUGO"><SESSIONS><SESSION number="1" date="2024-03-09"><EVENTS>' \
    "<EVENT eventid=\"1\" number=\"$2\"><SWIMSTYLE distance=\"50\" stroke=\"FLY\"/>" \
    '<HEATS><HEAT heatid="1" number="1"/></HEATS></EVENT></EVENTS></SESSION></SESSIONS>' \
    '<CLUBS><CLUB code="LUG" name="Club Natación Lugo"><ATHLETES>' \
    "<ATHLETE athleteid=\"1\" lastname=\"$3\" firstname=\"Uxía\" birthdate=\"2008-01-01\">" \
    "<ENTRIES><ENTRY eventid=\"1\" $1/></ENTRIES></ATHLETE>" \
    '</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>'
}
lenex 'heatid="1" lane="3"' 1 Núñez >"$work/good.lef"
lenex 'heatid="1" lane="3" lane="7"' 1 Núñez >"$work/twice.lef"
lenex 'heatid="1" lane="3"' 1 'Nú&#0;ñez' >"$work/zero.lef"
lenex 'heatid="1" lane="3"' 1 Núñez '<!DOCTYPE LENEX [<!ENTITY a "aaaaaaaaaa">]>' >"$work/doctype.lef"
lenex 'heatid="1" lane="3"' 1000 Núñez >"$work/event.lef"
batch "Z:$work/good.lef" "Z:$work/good.pdf" >/dev/null
pdftotext "$work/good.pdf" - | grep -q 'Núñez' || fail "tebrio-batch.exe printed no card from good.lef"
printf '%%PDF-1.5 the cards printed before\n' >"$work/earlier.pdf"
for case in twice:"ENTRY na liña 9" zero:"ATHLETE na liña 8" doctype:"liña 2" event:"EVENT na liña 5"; do
  name=${case%%:*}
  where=${case#*:}
  cp "$work/earlier.pdf" "$work/out.pdf"
  set +e
  batch "Z:$work/$name.lef" "Z:$work/out.pdf" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "tebrio-batch.exe $name.lef ended with status $status"
  grep -q "$name.lef.*$where" "$work/$name.err" ||
    fail "tebrio-batch.exe $name.lef: no message naming it and \"$where\": $(cat "$work/$name.err")"
  cmp -s "$work/earlier.pdf" "$work/out.pdf" || fail "tebrio-batch.exe $name.lef changed the earlier PDF"
  pass "tebrio-batch.exe $name.lef: status 1, \"$(tail -n 1 "$work/$name.err" | tr -d '\r')\""
done

echo "== paths with letters outside ASCII and spaces, as officials name their folders"
meet="$wineprefix/drive_c/Campionatos/Natación 2026"
printed="$wineprefix/drive_c/Campionatos/Campionato de España"
mkdir -p "$meet" "$printed"
cp examples/demo.lxf "$meet/demo.lxf"
batch 'C:\Campionatos\Natación 2026\demo.lxf' 'C:\Campionatos\Campionato de España\fichas.pdf' \
  >"$results/accented.out" 2>"$results/accented.err" ||
  fail "tebrio-batch.exe on C:\Campionatos\Natación 2026\demo.lxf: $(cat "$results/accented.err")"
pdftotext "$printed/fichas.pdf" "$results/accented.txt"
diff -u "$results/demo-linux.txt" "$results/accented.txt" ||
  fail "tebrio-batch.exe prints other cards from a folder named with accents"
pass "tebrio-batch.exe reads from Natación 2026 and writes into Campionato de España"
# The program folder itself so named: catalogue, font and working folder are found from it.
moved="$wineprefix/drive_c/Usuarios/José Núñez/Tebrio"
mkdir -p "$(dirname "$moved")"
cp -r "$installed" "$moved"
run "$moved/tebrio-batch.exe" 'C:\Campionatos\Natación 2026\demo.lxf' \
  'C:\Campionatos\Campionato de España\movida.pdf' >"$results/moved.out" 2>"$results/moved.err" ||
  fail "tebrio-batch.exe in José Núñez\Tebrio: $(cat "$results/moved.err")"
grep -q "Escribíronse 320 fichas" "$results/moved.out" ||
  fail "tebrio-batch.exe in José Núñez\Tebrio did not find its catalogue: $(cat "$results/moved.out")"
pdftotext "$printed/movida.pdf" "$results/moved.txt"
diff -u "$results/demo-linux.txt" "$results/moved.txt" ||
  fail "tebrio-batch.exe prints other cards from a program folder named with accents"
rm -rf "$moved"
pass "tebrio-batch.exe in C:\Usuarios\José Núñez\Tebrio finds its catalogue and font"

echo "== the installed window program"
"$native/bin/tebrio-batch" examples/demo.mdb "$results/window-linux.pdf" >/dev/null
pdftotext "$results/window-linux.pdf" "$results/window-linux.txt"
scripts/windows/window-check.sh "$wineprefix" "$installed" "$results" "$root/examples/demo.mdb" \
  "$results/window-linux.txt"
pass "tebrio.exe: window, Galician texts, demo.mdb through both dialogs to the PDF"

echo "== tebrio-batch.exe on .mdb files against the Linux build"
mdb_start=$SECONDS
scripts/windows/batch-check.sh "$native" "$wineprefix" "$installed" "$results"
pass "tebrio-batch.exe on .mdb files: the same cards, summaries, messages and statuses ($((SECONDS - mdb_start)) s)"

echo "== the uninstaller"
# In place (_?=), so that it ends before we look; it cannot remove itself then.
run "$installed/uninstall.exe" /S '_?=C:\Program Files\Tebrio'
WINEPREFIX=$wineprefix wineserver -w
left=""
if [ -d "$installed" ]; then
  left=$(cd "$installed" && find . -mindepth 1 ! -name uninstall.exe | sort)
fi
[ -z "$left" ] || fail "the uninstaller left files behind: $left"
pass "uninstaller: the program folder, mdbtools included, is gone"

echo "test-wine: all $passed checks passed; the Windows part took $((SECONDS - start)) s"
