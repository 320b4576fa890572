#!/usr/bin/env bash
# Every lane of heat 3 of event 2 of the demo on Letter, stacked for cutting, as tebrio-batch
# writes it: the page size, the file clean for qpdf and Ghostscript, and the cut stack read
# lane by lane by poppler, MuPDF and pdfminer.six.
#
#   check_meet_day_pdf.sh PROGRAM_DIR SOURCE_DIR
set -euo pipefail
program_dir=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

pdf=$work/heat.pdf
"$program_dir/tebrio-batch" "$source_dir/examples/demo.mdb" "$pdf" --from 2 --to 2 \
  --heat-from 3 --heat-to 3 --empty-lanes --stacked --paper letter --sort 1 >"$work/out"
echo "tebrio-batch: $(cat "$work/out")"

pdfinfo "$pdf" | grep -q '^Page size: *612 x 792 pts (letter)' || fail "not Letter: $(pdfinfo "$pdf")"
check=$(qpdf --check "$pdf" 2>&1) || fail "qpdf --check: $check"
grep -qi warning <<<"$check" && fail "qpdf --check warns: $check"
gs -q -dNOPAUSE -dBATCH -dSAFER -dPDFSTOPONERROR -sDEVICE=nullpage "$pdf" >"$work/gs.log" 2>&1 ||
  fail "Ghostscript: $(cat "$work/gs.log")"
[ ! -s "$work/gs.log" ] || fail "Ghostscript complains: $(cat "$work/gs.log")"

# The demo's pool has eight lanes; heat 3 of event 2 fills some, the others get cards of
# their own, and the two sheets cut into four piles give lanes 1 to 8 in order.
expected="1 2 3 4 5 6 7 8"
for reader in poppler mupdf pdfminer; do
  lanes=$("$here/cut_stack_lanes.py" "$reader" "$pdf") || fail "$reader cannot read the file"
  echo "$reader: $lanes"
  [ "$lanes" = "$expected" ] || fail "$reader: the cut stack reads lanes $lanes, not $expected"
done
exit $failed
