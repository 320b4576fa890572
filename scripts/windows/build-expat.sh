#!/usr/bin/env bash
# Builds expat, the XML parser that reads Lenex files, for i686 MinGW from Debian's own source
# package (patches applied), statically, into a cache folder of its own beside the other
# libraries' (see own-library.sh). Prints the prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake" && pwd)/mingw-i686.cmake
package=expat
key_files=("$toolchain")
source "$here/own-library.sh"

# The library is in the folder expat/ of the source package. Without document types: Lenex
# files have none and the program refuses them where they begin; Debian's patches also
# expect XML_DTD to be 1 where CMake would define it empty.
cmake -S "$work/src/expat" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTEBRIO_MINGW_PREFIX="$prefix" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_DTD=OFF >&2
cmake --build "$work/build" -j "$jobs" >&2
cmake --install "$work/build" >&2
library_built
