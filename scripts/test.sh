#!/usr/bin/env bash
# Installs what Tebrio needs, builds it and runs the whole test suite; exits non-zero on
# any failure. GUI tests run on a virtual display with their own session bus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/windows/install-packages.sh

# The Windows libraries take longest of all where no cache holds them yet; built beside the
# Linux part at the lowest priority, they take the time its tests leave over. In a process
# group of their own, so that a failure of the Linux part ends them too, but in our session:
# the scheduler shares the processor fairly between sessions, whatever their priority.
libraries_log=$(mktemp)
set -m
bash -c 'for step in build-mdbtools build-deps build-expat build-libdeflate; do
    nice -n 19 scripts/windows/$step.sh || exit 1
  done' >"$libraries_log" 2>&1 &
libraries=$!
set +m
trap 'kill -- -"$libraries" 2>/dev/null || true; rm -f "$libraries_log"' EXIT

jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
run_suite() {  # <build dir> [cmake options...]; $ctest_options go to ctest
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DTEBRIO_BUILD_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs"
  local tests=(ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${ctest_options:-})
  if on_display "${tests[@]}"; then
    return 0
  fi
  # On a loaded machine a GUI test can lose its connection to the virtual display, so a
  # failed GUI test gets one more run; each one is named, so that a flaky test is seen. Any
  # other failure fails the run at once.
  local gui_tests name
  gui_tests=$(ctest --test-dir "$dir" -N -L '^gui$' | sed -n 's/^ *Test *#[0-9]*: //p')
  while IFS=: read -r _ name; do
    if ! grep -qxF -- "$name" <<<"$gui_tests"; then
      echo "== failed, not a GUI test: $name" >&2
      return 1
    fi
    echo "== run once more, a GUI test that failed: $name" >&2
  done <"$dir/Testing/Temporary/LastTestsFailed.log"
  on_display "${tests[@]}" --rerun-failed
}

# The display must not reset when its last client goes: a window program started in that
# moment cannot reach it, and one test's program often ends just before the next one starts.
on_display() {  # <command...>: run on a virtual display with its own session bus
  GDK_BACKEND=x11 NO_AT_BRIDGE=1 dbus-run-session -- \
    xvfb-run -a -s '-screen 0 1600x1200x24 -noreset' "$@"
}

echo "== code format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build and tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== install, package, and the installed program"
scripts/test-install.sh build

echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# GTK and fontconfig keep caches until exit; leak reports from them say nothing about us.
# The other readers of the PDF check the file, which the first pass has read already.
ctest_options="-LE ^readers$" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTEBRIO_SANITIZE=ON

echo "== fuzzing the mdb-sql table reader, the road from rows to cards and the Lenex reader"
scripts/fuzz.sh 45

echo "== Windows: the cross build, its installer and zip, and their checks under wine"
windows_start=$SECONDS
if ! wait "$libraries"; then
  cat "$libraries_log" >&2
  echo "== the Windows libraries could not be built" >&2
  exit 1
fi
echo "== waited $((SECONDS - windows_start)) s for the Windows libraries"
xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' scripts/windows/test-wine.sh build
echo "== the Windows part took $((SECONDS - windows_start)) s"
