#!/usr/bin/env bash
# The demo's event 1 (seven sheets: full ones, the spacer, a last sheet with one pair) as
# tebrio-batch writes it now, against the reference made before the PDF writer was our own:
# every page's text the same, the first and the last sheet rendered the same within
# anti-aliasing, and the file clean for qpdf, Ghostscript and pdffonts.
#
#   compare_with_reference.sh PROGRAM_DIR SOURCE_DIR [--update]
#
# --update remakes the reference from the current program (after a deliberate change of
# the cards).
set -euo pipefail
program_dir=$1
source_dir=$2
reference=$source_dir/tests/report/reference
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pdf=$work/event1.pdf
"$program_dir/tebrio-batch" "$source_dir/examples/demo.mdb" "$pdf" --from 1 --to 1 >/dev/null
# Each card's lines, top down, its words left to right: what a reader of the card sees,
# whatever order the file draws them in.
card_lines() {
  pdftotext -bbox "$1" - |
    awk '
      /<page / { page++; match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8) + 0
                 match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) + 0 }
      /<word / {
        match($0, /xMin="[0-9.]+"/); x = substr($0, RSTART + 6, RLENGTH - 7) + 0
        match($0, /yMax="[0-9.]+"/); y = substr($0, RSTART + 6, RLENGTH - 7) + 0
        text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
        card = (y > h / 2 ? 2 : 0) + (x > w / 2 ? 1 : 0)
        print page, card, y, x, text
      }' |
    sort -k1,1n -k2,2n -k3,3g -k4,4g |
    awk '
      $1 != page || $2 != card || $3 - y > 2 {
        if (line != "") print line
        page = $1; card = $2; line = "sheet " page " card " card + 1 ":"
      }
      { y = $3; line = line " " $5 }
      END { if (line != "") print line }'
}
card_lines "$pdf" >"$work/event1.txt"
pdftoppm -r 100 -gray -f 1 -l 1 "$pdf" "$work/first"
pdftoppm -r 100 -gray -f 7 -l 7 "$pdf" "$work/last"
first=$(ls "$work"/first-*.pgm)
last=$(ls "$work"/last-*.pgm)

if [ "${3:-}" = --update ]; then
  cp "$work/event1.txt" "$reference/event1.txt"
  convert "$first" -strip "$reference/event1-page1.png"
  convert "$last" -strip "$reference/event1-page7.png"
  echo "reference remade"
  exit 0
fi

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

diff -u "$reference/event1.txt" "$work/event1.txt" >&2 || fail "the text differs from the reference"

# Glyphs may sit a few hundredths of a point apart, which moves anti-aliased edges by a
# fraction of a pixel; blurred by one pixel, no spot of the page may differ by more than 15 %.
for pair in "event1-page1.png:$first" "event1-page7.png:$last"; do
  expected=$reference/${pair%%:*}
  actual=${pair#*:}
  convert "$expected" -blur 0x1 "$work/expected.pgm"
  convert "$actual" -blur 0x1 "$work/actual.pgm"
  differing=$(compare -metric AE -fuzz 15% "$work/expected.pgm" "$work/actual.pgm" null: 2>&1 || true)
  echo "${pair%%:*}: $differing pixels differ"
  case $differing in
    '' | *[!0-9]*) fail "${pair%%:*}: the pages cannot be compared ($differing)" ;;
    *) [ "$differing" -le 100 ] || fail "${pair%%:*}: $differing pixels differ from the reference" ;;
  esac
done

check=$(qpdf --check "$pdf" 2>&1) || fail "qpdf --check: $check"
grep -qi warning <<<"$check" && fail "qpdf --check warns: $check"
gs -q -dNOPAUSE -dBATCH -dSAFER -dPDFSTOPONERROR -sDEVICE=nullpage "$pdf" >"$work/gs.log" 2>&1 ||
  fail "Ghostscript: $(cat "$work/gs.log")"
[ ! -s "$work/gs.log" ] || fail "Ghostscript complains: $(cat "$work/gs.log")"
pdffonts "$pdf" | tail -n +3 | awk '$(NF-4) != "yes" { bad = 1 } END { exit bad }' ||
  fail "a font is not embedded: $(pdffonts "$pdf")"
exit $failed
