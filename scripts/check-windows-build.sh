#!/usr/bin/env bash
# Compiles the sources that hold Windows-only code with the MinGW-w64 cross compiler, since
# they cannot be built or run on Linux, and links the ADO layer to prove that the COM
# symbols it uses resolve. Sources that need wxWidgets (the entry point) are left out: there
# is no cross-built wx to compile them against. Exits non-zero on the first error.
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++}
if ! command -v "$cxx" >/dev/null; then
  echo "check-windows-build: $cxx not found (package g++-mingw-w64-x86-64)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only {fmt}'s headers are shared with the native build: the cross compiler must not see
# the rest of the native include folder.
fmt_include=$(pkg-config --variable=includedir fmt)
mkdir -p "$work/include"
ln -s "$fmt_include/fmt" "$work/include/fmt"

flags=(-std=c++20 -Wall -Wextra -Werror -Isrc -isystem "$work/include" -DFMT_HEADER_ONLY)

sources=(
  src/platform/ado/ado_com.cpp
  src/platform/ado/ole_date.cpp
  src/platform/program_folder.cpp
  src/specific_classes/config.cpp
  src/platform/text_case.cpp
  src/specific_classes/database/database.cpp
  src/specific_classes/database/console_failure.cpp
  src/specific_classes/database/mdb_sql_query.cpp
  src/specific_classes/database/mdb_sql_output.cpp
  src/specific_classes/database/mdb_export_dates.cpp
  src/platform/value.cpp
  src/platform/pdf/font_lookup_windows.cpp
)
for source in "${sources[@]}"; do
  echo "  $source"
  "$cxx" "${flags[@]}" -c "$source" -o "$work/$(basename "$source" .cpp).o"
done

cat >"$work/link_ado.cpp" <<'CPP'
#include "platform/ado/ado.h"
int main() { return tebrio::make_platform_ado_provider() ? 0 : 1; }
CPP
echo "  linking the ADO layer"
"$cxx" "${flags[@]}" "$work/link_ado.cpp" "$work/ado_com.o" "$work/ole_date.o" "$work/value.o" \
  -o "$work/link_ado.exe" -static -lole32 -loleaut32 -luuid
echo "check-windows-build: all Windows sources compile"
