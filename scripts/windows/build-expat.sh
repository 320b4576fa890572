#!/usr/bin/env bash
# Builds expat, the XML parser that reads Lenex files, for i686 MinGW from Debian's own source
# package (patches applied), statically, into a cache folder of its own beside the other
# libraries': its key is expat's version, the compiler and this script, so that neither
# rebuilds the other. Prints the prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake" && pwd)/mingw-i686.cmake
cache=${TEBRIO_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tebrio-mingw}
jobs=${TEBRIO_JOBS:-$(nproc)}
host=i686-w64-mingw32
package=expat

log() { echo "build-expat: $*" >&2; }

mkdir -p "$cache/sources"
exec 9>"$cache/.lock-expat"
flock 9

# The newest version apt offers that can be fetched; downloads are kept.
version=
for candidate in $(apt-cache showsrc --only-source "$package" |
  awk '/^Version:/ {print $2}' | sort -Vr | uniq); do
  store=$cache/sources/$package/$candidate
  if [ ! -e "$store/.complete" ]; then
    tmp=$(mktemp -d "$cache/sources/.fetch-XXXXXX")
    if ! (cd "$tmp" && apt-get source -q --download-only --only-source \
      "$package=$candidate" >/dev/null 2>&1); then
      rm -rf "$tmp"
      log "$package $candidate cannot be fetched; trying an older version"
      continue
    fi
    rm -rf "$store"
    mkdir -p "$(dirname "$store")"
    touch "$tmp/.complete"
    mv "$tmp" "$store"
  fi
  version=$candidate
  break
done
if [ -z "$version" ]; then
  log "no source package $package to fetch (is there a deb-src entry? scripts/windows/install-packages.sh adds one)"
  exit 1
fi

key=$(
  {
    echo "$package $version"
    "$host-gcc-posix" --version | head -n 1
    cat "$0" "$toolchain"
  } | sha256sum | cut -c1-16
)
prefix=$cache/expat-$key
if [ -e "$prefix/.complete" ]; then
  log "expat up to date in $prefix"
  echo "$prefix"
  exit 0
fi

work=$cache/expat-work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
trap 'rm -rf "$work"' EXIT

log "expat $version"
# The library is in the folder expat/ of the source package. Without document types: Lenex
# files have none and the program refuses them where they begin; Debian's patches also
# expect XML_DTD to be 1 where CMake would define it empty.
dpkg-source --no-check -x "$cache/sources/$package/$version"/*.dsc "$work/src" >&2
cmake -S "$work/src/expat" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTEBRIO_MINGW_PREFIX="$prefix" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_DTD=OFF >&2
cmake --build "$work/build" -j "$jobs" >&2
cmake --install "$work/build" >&2

touch "$prefix/.complete"
# Builds of other versions are of no more use.
find "$cache" -mindepth 1 -maxdepth 1 -type d -name 'expat-*' ! -name 'expat-work-*' \
  ! -path "$prefix" -exec rm -rf {} +
log "built into $prefix"
echo "$prefix"
