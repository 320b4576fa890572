#!/usr/bin/env bash
# Builds libdeflate, the compressor of the PDF's pages, for i686 MinGW from Debian's own source
# package (patches applied), statically, into a cache folder of its own beside the other
# libraries' (see own-library.sh). Prints the prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
package=libdeflate
source "$here/own-library.sh"

# The static library alone: neither the DLL nor the gzip programs are shipped. For MinGW its
# Makefile names it libdeflatestatic.lib; it goes in under the name the linker looks for.
make -C "$work/src" -j "$jobs" CC="$host-gcc-posix" AR="$host-ar" CFLAGS="-O2" \
  libdeflatestatic.lib >&2
mkdir -p "$prefix/include" "$prefix/lib"
cp "$work/src/libdeflate.h" "$prefix/include/"
cp "$work/src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
library_built
