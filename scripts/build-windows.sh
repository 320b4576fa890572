#!/usr/bin/env bash
# Builds the Windows programs (32-bit, static, importing only Windows' own DLLs) on this
# Debian machine, and packs them: build-windows/tebrio-setup.exe (the installer) and
# build-windows/tebrio-windows.zip (the same program folder, portable).
#
#   scripts/build-windows.sh [--tests]
#
# --tests also builds the cross-built tests that the test command runs under wine.
# The libraries are built from Debian's source packages once and kept in
# ~/.cache/tebrio-mingw/ (TEBRIO_MINGW_CACHE to put them elsewhere); expat, the XML parser,
# and libdeflate, the compressor of the pages, each in a folder of its own there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
tests=OFF
if [ "${1:-}" = --tests ]; then
  tests=ON
fi

scripts/windows/install-packages.sh
# mdbtools first: it has a cache of its own, and does not wait for the libraries' lock.
mdbtools=$(scripts/windows/build-mdbtools.sh | tail -n 1)/mdbtools
prefix=$(scripts/windows/build-deps.sh | tail -n 1)
expat=$(scripts/windows/build-expat.sh | tail -n 1)
libdeflate=$(scripts/windows/build-libdeflate.sh | tail -n 1)

build=$out/build
# Libraries of other versions: the cached find results point into their folder.
if [ "$(cat "$build/.libraries" 2>/dev/null)" != "$prefix $expat $libdeflate" ]; then
  rm -rf "$build"
  mkdir -p "$build"
  echo "$prefix $expat $libdeflate" >"$build/.libraries"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DTEBRIO_MINGW_PREFIX="$prefix" \
  -DTEBRIO_EXPAT_PREFIX="$expat" -DTEBRIO_LIBDEFLATE_PREFIX="$libdeflate" \
  -DTEBRIO_MDBTOOLS_DIR="$mdbtools" \
  -DwxWidgets_CONFIG_EXECUTABLE="$prefix/bin/wx-config" -DTEBRIO_BUILD_TESTS=$tests
cmake --build "$build" -j "${TEBRIO_JOBS:-$(nproc)}"

stage=$out/stage
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/tebrio"
cp "$build/src/tebrio.ico" "$stage/tebrio.ico"

# The libraries linked into the programs go with their licences: each Debian source
# package's copyright file, from the sources the libraries were built from.
cache=${TEBRIO_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tebrio-mingw}
licences=$stage/tebrio/licences
mkdir -p "$licences"
for package in libpng1.6 fmtlib fribidi harfbuzz wxwidgets3.2 expat libdeflate; do
  store=$(find "$cache/sources/$package" -mindepth 1 -maxdepth 1 -type d | sort -V | tail -n 1)
  tar -xOf "$(find "$store" -name '*.debian.tar.*' | head -n 1)" debian/copyright \
    >"$licences/$package.txt" ||
    { echo "build-windows: no copyright file of $package in $store" >&2; exit 1; }
done
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$licences/zlib.txt"

# What Windows will load: PE32 programs for Intel 80386 that import Windows' own DLLs only.
system_dlls='^((kernel32|user32|gdi32|comdlg32|comctl32|shell32|shlwapi|ole32|oleaut32|advapi32|uxtheme|oleacc|rpcrt4|version|imm32|winmm|msimg32|usp10|msvcrt|gdiplus|d2d1|dwrite|ws2_32|winhttp|crypt32|bcrypt|userenv|dbghelp)\.dll|winspool\.drv)$'
for program in tebrio tebrio-batch mdbtools/mdb-sql mdbtools/mdb-export mdbtools/mdb-count; do
  exe=$stage/tebrio/$program.exe
  [ -f "$exe" ] || {
    echo "build-windows: $program.exe is missing from the program folder" >&2
    exit 1
  }
  description=$(file -b "$exe")
  case $description in
    "PE32 executable (GUI) Intel 80386"* | "PE32 executable (console) Intel 80386"*) ;;
    *)
      echo "build-windows: $program.exe is not a 32-bit Windows program: $description" >&2
      exit 1
      ;;
  esac
  foreign=$(objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | grep -Ev "$system_dlls" || true)
  if [ -n "$foreign" ]; then
    echo "build-windows: $program.exe needs DLLs Windows does not have: $foreign" >&2
    exit 1
  fi
  echo "build-windows: $program.exe: $description"
done

# The uninstaller removes exactly what was installed.
(
  cd "$stage/tebrio"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$stage/uninstall-files.nsh"

version=$(sed -nE 's/^project\(tebrio VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
makensis -V2 -DVERSION="$version" -DSTAGE="$stage/tebrio" -DOUTFILE="$out/tebrio-setup.exe" \
  packaging/windows/tebrio.nsi
rm -f "$out/tebrio-windows.zip"
(cd "$stage" && zip -q -r -X "$out/tebrio-windows.zip" tebrio)
echo "build-windows: $out/tebrio-setup.exe and $out/tebrio-windows.zip"
