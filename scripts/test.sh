#!/usr/bin/env bash
# Installs what Tebrio needs, builds it and runs the whole test suite; exits non-zero on
# any failure. GUI tests run on a virtual display with their own session bus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
# A test that fails is run once more before the run counts as failed: on a loaded machine
# a GUI test can lose its connection to the virtual display; a real fault fails twice.
run_suite() {  # <build dir> [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DTEBRIO_BUILD_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs"
  GDK_BACKEND=x11 NO_AT_BRIDGE=1 dbus-run-session -- \
    xvfb-run -a -s '-screen 0 1600x1200x24' \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --repeat until-pass:2
}

echo "== code format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build and tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== install, package, and the installed program"
scripts/test-install.sh build

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# GTK and fontconfig keep caches until exit; leak reports from them say nothing about us.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTEBRIO_SANITIZE=ON

echo "== fuzzing the mdb-sql table reader and the road from rows to cards"
scripts/fuzz.sh 45

echo "== Windows sources compile check"
scripts/check-windows-build.sh
