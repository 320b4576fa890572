#!/usr/bin/env bash
# Builds libdeflate, the compressor of the PDF's pages, for i686 MinGW from Debian's own source
# package (patches applied), statically, into a cache folder of its own beside the other
# libraries': its key is libdeflate's version, the compiler and this script, so that neither
# rebuilds the other. Prints the prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${TEBRIO_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tebrio-mingw}
jobs=${TEBRIO_JOBS:-$(nproc)}
host=i686-w64-mingw32
package=libdeflate

log() { echo "build-libdeflate: $*" >&2; }

mkdir -p "$cache/sources"
exec 9>"$cache/.lock-libdeflate"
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
    cat "$0"
  } | sha256sum | cut -c1-16
)
prefix=$cache/libdeflate-$key
if [ -e "$prefix/.complete" ]; then
  log "libdeflate up to date in $prefix"
  echo "$prefix"
  exit 0
fi

work=$cache/libdeflate-work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
trap 'rm -rf "$work"' EXIT

log "libdeflate $version"
dpkg-source --no-check -x "$cache/sources/$package/$version"/*.dsc "$work/src" >&2
# The static library alone: neither the DLL nor the gzip programs are shipped. For MinGW its
# Makefile names it libdeflatestatic.lib; it goes in under the name the linker looks for.
make -C "$work/src" -j "$jobs" CC="$host-gcc-posix" AR="$host-ar" CFLAGS="-O2" \
  libdeflatestatic.lib >&2
mkdir -p "$prefix/include" "$prefix/lib"
cp "$work/src/libdeflate.h" "$prefix/include/"
cp "$work/src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"

touch "$prefix/.complete"
# Builds of other versions are of no more use.
find "$cache" -mindepth 1 -maxdepth 1 -type d -name 'libdeflate-*' ! -name 'libdeflate-work-*' \
  ! -path "$prefix" -exec rm -rf {} +
log "built into $prefix"
echo "$prefix"
