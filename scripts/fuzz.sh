#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on the corpus
# kept in tests/fuzz/corpus. New inputs go to a scratch folder, not into the repository.
#
#   scripts/fuzz.sh [seconds per target]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEBRIO_FUZZ=ON -DTEBRIO_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target mdb_sql_output_fuzz rows_to_cards_fuzz lenex_reader_fuzz tebrio_data_files
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
targets=(mdb_sql_output_fuzz rows_to_cards_fuzz lenex_reader_fuzz)
# The targets run side by side: each fuzzer uses one core, so on a small machine this halves
# the time for about the same number of runs, and on a big one it takes a third.
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target/new" "$scratch/$target/artifacts"
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$scratch/$target/artifacts/" "$scratch/$target/new" \
    "tests/fuzz/corpus/${target%_fuzz}" >"$scratch/$target/log" 2>&1 &
done
wait
failed=0
for target in "${targets[@]}"; do
  echo "== $target, $seconds s"
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY)' \
    "$scratch/$target/log" || true
  # Any one artifact is a fault, whichever kinds are missing.
  found=$(find "$scratch/$target/artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \))
  if [ -n "$found" ]; then
    echo "fuzz: $target found a fault; the input is:" >&2
    for f in $found; do xxd "$f" | head -20 >&2; done
    failed=1
  fi
done
exit "$failed"
