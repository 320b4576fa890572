#!/usr/bin/env bash
# Measures a generation on made-up championships of 5,000, 10,000, 20,000 and 100,000 results:
# wall time (hyperfine), peak memory (GNU time), PDF size, the stages inside the program
# (Google Benchmark), and the floor — the five mdb-sql runs alone on the same file.
#
#   bench/run.sh [build-folder]        (default: build-bench, a Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEBRIO_BUILD_TESTS=ON > /dev/null
cmake --build "$build" --target tebrio-batch make-championship bench_stages > /dev/null
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes=(5000 10000 20000 100000)
for results in "${sizes[@]}"; do
  swimmers=$(( results * 3 / 20 ))
  "$bin/make-championship" "$work/c$results.mdb" --results "$results" --swimmers "$swimmers"
done
db=$work/c20000.mdb

echo "== wall time, 20,000 results (hyperfine, 20 runs each; the mean against the floor's mean)"
hyperfine --warmup 3 --runs 20 --export-json "$work/times.json" \
  -n floor "bench/five_statements.sh $db" \
  -n by-lane "$bin/tebrio-batch $db $work/lane.pdf --to 999 --sort 0" \
  -n by-event "$bin/tebrio-batch $db $work/event.pdf --to 999 --sort 1" \
  -n empty "$bin/tebrio-batch $db $work/empty.pdf --from 999 --to 999"
python3 - "$work/times.json" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
floor = runs["floor"]
for name in ("by-lane", "by-event", "empty"):
    print(f"{name}: {runs[name]:.3f} s = {runs[name] / floor:.2f} x the floor ({floor:.3f} s)")
PY

echo "== peak memory, time and PDF size by championship size"
for results in "${sizes[@]}"; do
  for sort in 0 1; do
    pdf=$work/out-$results-$sort.pdf
    /usr/bin/time -f '%M %e' -o "$work/rss" "$bin/tebrio-batch" "$work/c$results.mdb" "$pdf" --to 999 --sort "$sort"
    size=$(stat -c %s "$pdf")
    read -r kb seconds < "$work/rss"
    awk -v r="$results" -v s="$sort" -v kb="$kb" -v t="$seconds" -v size="$size" 'BEGIN {
      printf "%6d results, sort %d: %5.2f s (%5.1f us per card), peak RSS %6.1f MB, PDF %8d bytes = %5.1f bytes per card\n",
             r, s, t, t * 1e6 / r, kb / 1024, size, size / r }'
  done
done

echo "== stages, 20,000 results (Google Benchmark)"
"$bin/bench_stages" "$db" --benchmark_min_time=1 2>&1 | grep -vE "^(Run on|CPU Caches|  L[0-9]|Load Average|\*\*\*WARNING)"
