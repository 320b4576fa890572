#!/usr/bin/env bash
# Flips bytes in copies of championship databases and runs tebrio-batch on each, every event
# and phase. A run that ends with exit 0 must have written one card for every row that the
# file itself records in its result table (mdb-count); anything else is a disagreement: a
# championship printed in part while the program said it was complete.
#
# Not part of the test suite: it takes minutes and its inputs are random by design. The
# seed makes a run repeatable, so a disagreement can be reproduced from its report line.
#
#   tests/reliability/mutation-run.sh BUILD_DIR [--count N] [--seed N] [--keep DIR] [DATABASE...]
#
# Without databases it uses examples/demo.mdb and a championship written by
# make-championship from BUILD_DIR. Exits 1 when there is a disagreement.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

usage() {
  sed -n '/^#   /s/^#   //p' "$0" >&2
  exit 2
}
[ $# -ge 1 ] || usage
build=$(cd "$1" && pwd)
shift
count=300
seed=13
keep=
databases=()
while [ $# -gt 0 ]; do
  case $1 in
    --count) count=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -*) usage ;;
    *) databases+=("$(realpath "$1")"); shift ;;
  esac
done
batch=$build/bin/tebrio-batch
[ -x "$batch" ] || { echo "mutation-run: no $batch; build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ${#databases[@]} -eq 0 ]; then
  databases=("$source_dir/examples/demo.mdb")
  if [ -x "$build/bin/make-championship" ]; then
    "$build/bin/make-championship" "$work/championship.mdb" --results 400 --seed "$seed" > /dev/null
    databases+=("$work/championship.mdb")
  fi
fi

# The cards written, from the closing line in whatever language it comes in: its first
# number is the cards, the second the sheets.
cards_written() {
  grep -E '[0-9]+[^0-9]+[0-9]+' <<< "$1" | tail -1 | grep -oE '[0-9]+' | head -1 || true
}

exit0=0 exit1=0 exit3=0 other=0 disagreements=0 unreadable_count=0
report=$work/report
: > "$report"
per_database=$(((count + ${#databases[@]} - 1) / ${#databases[@]}))
n=0
for database in "${databases[@]}"; do
  for ((i = 0; i < per_database && n < count; ++i, ++n)); do
    mutant=$work/mutant-$n.mdb
    # One to eight changed bytes at places drawn from the seed; the same seed and database
    # give the same files.
    flips=$(python3 - "$database" "$mutant" "$((seed * 100003 + n))" << 'EOF'
import random, sys
source, target, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = bytearray(open(source, "rb").read())
rng = random.Random(seed)
flips = []
for _ in range(rng.randint(1, 8)):
    offset = rng.randrange(len(data))
    old = data[offset]
    data[offset] ^= 1 << rng.randrange(8) if rng.random() < 0.5 else rng.randrange(1, 256)
    flips.append("%d:%02x>%02x" % (offset, old, data[offset]))
open(target, "wb").write(data)
print(" ".join(flips))
EOF
    )
    out=$work/out-$n.pdf
    set +e
    said=$(timeout 120 env LC_ALL=C.UTF-8 "$batch" "$mutant" "$out" --from 0 --to 999 2>&1)
    rc=$?
    set -e
    case $rc in
      0) exit0=$((exit0 + 1)) ;;
      1) exit1=$((exit1 + 1)) ;;
      3) exit3=$((exit3 + 1)) ;;
      *) other=$((other + 1))
         echo "exit $rc: $(basename "$database") #$n [$flips]: $(tail -1 <<< "$said")" >> "$report" ;;
    esac
    if [ $rc -eq 0 ]; then
      promised=$(mdb-count "$mutant" result 2> /dev/null || true)
      written=$(cards_written "$said")
      if ! [[ $promised =~ ^[0-9]+$ ]]; then
        unreadable_count=$((unreadable_count + 1))
        echo "exit 0 yet mdb-count cannot count: $(basename "$database") #$n [$flips]" >> "$report"
      elif [ "$written" != "$promised" ]; then
        disagreements=$((disagreements + 1))
        echo "DISAGREEMENT: $(basename "$database") #$n [$flips]: $written cards, the file records $promised results" >> "$report"
        [ -n "$keep" ] && mkdir -p "$keep" && cp "$mutant" "$keep/"
      fi
    fi
    rm -f "$mutant" "$out"
  done
done

cat "$report"
echo "mutation run, seed $seed: $n files; exit 0: $exit0, exit 1: $exit1, exit 3: $exit3, other: $other;" \
  "disagreements: $disagreements; exit 0 without a count: $unreadable_count"
[ $disagreements -eq 0 ] && [ $unreadable_count -eq 0 ]
