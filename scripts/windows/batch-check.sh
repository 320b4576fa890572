#!/usr/bin/env bash
# The installed tebrio-batch.exe on real .mdb files under wine, against the Linux build on the
# very same files: the sample championship, the demo, a 20,000-result championship in every
# phase and both orders, and every bad database. wine's ADO cannot give the rows of a Jet
# file, so the program's own road falls through to the mdbtools programs it ships: that is
# the road checked here, and the fall-through with it.
#
#   batch-check.sh NATIVE_BUILD_DIR WINEPREFIX PROGRAM_FOLDER RESULTS_FOLDER
#
# Prints one "ok" line per check; exits non-zero at the first difference.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
native=$1
wineprefix=$2
installed=$3
results=$4/batch-mdb
rm -rf "$results"
mkdir -p "$results"

fail() {
  echo "batch-check: FAILED: $*" >&2
  exit 1
}
# Runs one program on one file with the given options; keeps its standard output, standard
# error (carriage returns dropped) and exit status under NAME.
linux() {  # <name> <database> <output.pdf> [options...]
  local name=$1
  shift
  set +e
  (cd "$results" && "$native/bin/tebrio-batch" "$@") >"$results/$name.out" 2>"$results/$name.err"
  echo $? >"$results/$name.status"
  set -e
}
windows() {  # <name> <database> <output.pdf> [options...]
  local name=$1 database=$2 output=$3
  shift 3
  set +e
  (cd "$results" && "$here/wine-run.sh" "$wineprefix" "$installed/tebrio-batch.exe" \
    "Z:$database" "Z:$output" "$@") >"$results/$name.out.raw" 2>"$results/$name.err.raw"
  echo $? >"$results/$name.status"
  set -e
  tr -d '\r' <"$results/$name.out.raw" >"$results/$name.out"
  tr -d '\r' <"$results/$name.err.raw" | sed "s#Z:$database#$database#g" >"$results/$name.err"
}
# The console line of the fall-through, once, and what is left is the Linux build's output.
road_taken() {  # <name>
  local line
  line=$(grep -c '^ADO could not give the rows (.*): reading through mdbtools$' \
    "$results/$1.out" || true)
  [ "$line" -eq 1 ] || fail "$1: the console does not name the road taken once: $(cat "$results/$1.out")"
  grep -v '^ADO could not give the rows (.*): reading through mdbtools$' "$results/$1.out" \
    >"$results/$1.out.cards" || true
}
same_run() {  # <linux name> <windows name>
  cmp -s "$results/$1.status" "$results/$2.status" ||
    fail "$2: status $(cat "$results/$2.status"), the Linux build's $(cat "$results/$1.status"): $(cat "$results/$2.err")"
  road_taken "$2"
  diff -u "$results/$1.out" "$results/$2.out.cards" >&2 || fail "$2: another summary than the Linux build's"
}
same_cards() {  # <linux.pdf> <windows.pdf> <what>
  pdftotext "$1" "$1.txt"
  pdftotext "$2" "$2.txt"
  [ -s "$1.txt" ] || fail "$3: the Linux build printed no cards"
  diff -u "$1.txt" "$2.txt" >&2 || fail "$3: other cards than the Linux build's"
}

echo "== tebrio-batch.exe on .mdb files, every phase and both orders, against the Linux build"
"$native/bin/write_sample_championship" "$results/sample.mdb"
"$native/bin/make-championship" "$results/big.mdb" --results 20000 >/dev/null
cp "$root/examples/demo.mdb" "$results/demo.mdb"
for file in sample demo big; do
  start=$SECONDS
  for phase in 0 1 2; do
    for sort in 0 1; do
      case=$file-p$phase-s$sort
      options=(--from 0 --to 999 --phase $phase --sort $sort)
      linux "$case-linux" "$results/$file.mdb" "$results/$case-linux.pdf" "${options[@]}"
      windows "$case-windows" "$results/$file.mdb" "$results/$case-windows.pdf" "${options[@]}"
      same_run "$case-linux" "$case-windows"
      same_cards "$results/$case-linux.pdf" "$results/$case-windows.pdf" "$case"
    done
  done
  echo "batch-check: ok: $file.mdb: the same cards and summary in every phase and both orders ($((SECONDS - start)) s): $(cat "$results/$file-p0-s0-windows.out.cards")"
done

echo "== the mdbtools road forced, and ADO forced"
windows forced-mdbtools "$results/demo.mdb" "$results/forced-mdbtools.pdf" --reader mdbtools
[ "$(cat "$results/forced-mdbtools.status")" -eq 0 ] ||
  fail "--reader mdbtools: status $(cat "$results/forced-mdbtools.status"): $(cat "$results/forced-mdbtools.err")"
! grep -q 'reading through' "$results/forced-mdbtools.out" ||
  fail "--reader mdbtools still tried ADO: $(cat "$results/forced-mdbtools.out")"
same_cards "$results/demo-p0-s0-linux.pdf" "$results/forced-mdbtools.pdf" "--reader mdbtools"
echo "batch-check: ok: --reader mdbtools reads the demo without trying ADO"
printf '%%PDF-1.5 the cards printed before\n' >"$results/earlier.pdf"
cp "$results/earlier.pdf" "$results/forced-ado.pdf"
windows forced-ado "$results/demo.mdb" "$results/forced-ado.pdf" --reader ado
[ "$(cat "$results/forced-ado.status")" -eq 1 ] ||
  fail "--reader ado under wine: status $(cat "$results/forced-ado.status")"
grep -q 'demo.mdb' "$results/forced-ado.err" ||
  fail "--reader ado: no message naming the file: $(cat "$results/forced-ado.err")"
cmp -s "$results/earlier.pdf" "$results/forced-ado.pdf" || fail "--reader ado changed the earlier PDF"
echo "batch-check: ok: --reader ado under wine fails clearly: $(tail -n 1 "$results/forced-ado.err")"

echo "== the bad databases: the same status and message as the Linux build"
bad=$results/bad
"$native/bin/write_bad_databases" "$bad" >"$results/bad-list.txt"
while read -r name skippable; do
  for skip in "" --skip-bad-rows; do
    [ -z "$skip" ] || [ -n "$skippable" ] || continue
    case=bad-$name${skip:+-skip}
    cp "$results/earlier.pdf" "$results/$case-linux.pdf"
    cp "$results/earlier.pdf" "$results/$case-windows.pdf"
    linux "$case-linux" "$bad/$name.mdb" "$results/$case-linux.pdf" --from 0 --to 999 $skip
    windows "$case-windows" "$bad/$name.mdb" "$results/$case-windows.pdf" --from 0 --to 999 $skip
    grep -qi 'unhandled\|page fault\|terminate called' "$results/$case-windows.err" &&
      fail "$case: tebrio-batch.exe crashed: $(cat "$results/$case-windows.err")"
    cmp -s "$results/$case-linux.status" "$results/$case-windows.status" ||
      fail "$case: status $(cat "$results/$case-windows.status"), the Linux build's $(cat "$results/$case-linux.status"): $(cat "$results/$case-windows.err")"
    # Where both roads fail, the message says why ADO could not be used as well.
    sed -E 's/ \(non se puido usar ADO: .*\)$//' "$results/$case-windows.err" \
      >"$results/$case-windows.err.file"
    # mdbtools' own words before the message may differ by system (how a folder fails to
    # open); the message itself, and all that is said where cards are written, may not.
    if [ "$(cat "$results/$case-linux.status")" -eq 1 ]; then
      diff -u <(tail -n 1 "$results/$case-linux.err") <(tail -n 1 "$results/$case-windows.err.file") >&2 ||
        fail "$case: another message than the Linux build's"
    else
      diff -u "$results/$case-linux.err" "$results/$case-windows.err.file" >&2 ||
        fail "$case: other messages than the Linux build's"
    fi
    # The console: the road taken, then what the Linux build says (a missing file is
    # refused before any road is tried).
    { grep -v '^ADO could not give the rows (.*): reading through mdbtools$' \
      "$results/$case-windows.out" || true; } | diff -u "$results/$case-linux.out" - >&2 ||
      fail "$case: another console output than the Linux build's"
    if [ "$(cat "$results/$case-linux.status")" -eq 1 ]; then
      cmp -s "$results/earlier.pdf" "$results/$case-windows.pdf" ||
        fail "$case: tebrio-batch.exe changed the earlier PDF"
    else
      same_cards "$results/$case-linux.pdf" "$results/$case-windows.pdf" "$case"
    fi
  done
done <"$results/bad-list.txt"
echo "batch-check: ok: $(wc -l <"$results/bad-list.txt") bad databases: the same status, message and cards as the Linux build, no crash"
