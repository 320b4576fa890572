#!/usr/bin/env bash
# Builds the libraries the Windows programs link, for i686 MinGW, from Debian's own source
# packages (patches applied), into a cache folder outside the clone. The folder's name is a
# key of the package versions, the compiler and this script, so a warm run builds nothing.
# Prints the prefix on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$(cd "$here/../../cmake" && pwd)/mingw-i686.cmake
cache=${TEBRIO_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tebrio-mingw}
jobs=${TEBRIO_JOBS:-$(nproc)}
host=i686-w64-mingw32

log() { echo "build-deps: $*" >&2; }

# Each source package at the newest version apt offers that can be fetched.
sources=(libpng1.6 fmtlib pugixml fribidi harfbuzz wxwidgets3.2)
declare -A version
source "$here/fetch-source.sh"
mkdir -p "$cache/sources"
# One build at a time per cache: a second run waits and then finds the libraries built.
exec 9>"$cache/.lock"
flock 9
for package in "${sources[@]}"; do
  fetch_newest_source "$package"
  version[$package]=$fetched_version
done
# GoogleTest for the cross-built tests comes from Debian's googletest, which ships its source.
gtest_version=$(dpkg-query -W -f='${Version}' googletest)

key=$(
  {
    for package in "${sources[@]}"; do echo "$package ${version[$package]}"; done
    echo "googletest $gtest_version"
    "$host-g++-posix" --version | head -n 1
    cat "$0" "$toolchain"
  } | sha256sum | cut -c1-16
)
prefix=$cache/$key
if [ -e "$prefix/.complete" ]; then
  log "libraries up to date in $prefix"
  echo "$prefix"
  exit 0
fi

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
trap 'rm -rf "$work"' EXIT

cmake_build() {  # <source folder> [cmake options...]
  local source=$1
  shift
  cmake -S "$source" -B "$source/build-mingw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTEBRIO_MINGW_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$source/build-mingw" -j "$jobs" >&2
  cmake --install "$source/build-mingw" >&2
}

unpack() {  # <package> -> source folder, Debian's patches applied
  local package=$1
  dpkg-source --no-check -x "$cache/sources/$package/${version[$package]}"/*.dsc \
    "$work/$package" >&2
  echo "$work/$package"
}

start=$SECONDS

log "libpng ${version[libpng1.6]}"
src=$(unpack libpng1.6)
cmake_build "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=OFF

log "fmt ${version[fmtlib]}"
src=$(unpack fmtlib)
cmake_build "$src" -DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON

log "pugixml ${version[pugixml]}"
src=$(unpack pugixml)
cmake_build "$src" -DPUGIXML_BUILD_TESTS=OFF

log "GoogleTest $gtest_version"
cp -r /usr/src/googletest "$work/googletest"
cmake_build "$work/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

cat >"$work/meson-cross.txt" <<CROSS
[binaries]
c = '$host-gcc-posix'
cpp = '$host-g++-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkg-config = 'pkg-config'

[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = 'x86'
cpu = 'i686'
endian = 'little'
CROSS

log "FriBidi ${version[fribidi]}"
src=$(unpack fribidi)
meson setup "$src/build-mingw" "$src" --cross-file "$work/meson-cross.txt" \
  --prefix "$prefix" --libdir lib --buildtype release --default-library static \
  -Ddocs=false >&2
ninja -C "$src/build-mingw" -j "$jobs" >&2
ninja -C "$src/build-mingw" install >&2

log "HarfBuzz ${version[harfbuzz]}"
src=$(unpack harfbuzz)
meson setup "$src/build-mingw" "$src" --cross-file "$work/meson-cross.txt" \
  --prefix "$prefix" --libdir lib --buildtype release --default-library static \
  -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dchafa=disabled -Dicu=disabled \
  -Dgraphite=disabled -Dfreetype=disabled -Dgdi=disabled -Ddirectwrite=disabled \
  -Dcoretext=disabled -Dtests=disabled -Dintrospection=disabled -Ddocs=disabled \
  -Dbenchmark=disabled >&2
ninja -C "$src/build-mingw" -j "$jobs" >&2
ninja -C "$src/build-mingw" install >&2

log "wxWidgets ${version[wxwidgets3.2]}"
src=$(unpack wxwidgets3.2)
mkdir -p "$src/build-mingw"
# The msw port, static, with only what the programs use: PNG and zlib from above, no XML
# (Lenex is read with pugixml), none of the large optional libraries.
(
  cd "$src/build-mingw"
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
    ../configure --host=$host --build="$(gcc -dumpmachine)" --prefix="$prefix" \
    CC=$host-gcc-posix CXX=$host-g++-posix \
    --with-msw --disable-shared --enable-unicode --disable-debug_flag \
    --with-libpng=sys --with-zlib=sys --without-libjpeg --without-libtiff --without-expat \
    --without-liblzma --without-opengl --without-libcurl --disable-xrc \
    --disable-webview --disable-mediactrl --disable-stc --disable-richtext --disable-propgrid \
    --disable-ribbon --disable-aui --disable-html --disable-htmlhelp --disable-debugreport \
    --disable-sockets --disable-url --disable-protocol --disable-fs_inet \
    --disable-tests >&2
  make -j "$jobs" >&2
  make install >&2
)

touch "$prefix/.complete"
# Libraries of other versions are of no more use.
find "$cache" -mindepth 1 -maxdepth 1 -type d -regextype egrep -regex '.*/[0-9a-f]{16}' \
  ! -path "$prefix" -exec rm -rf {} +
log "built in $((SECONDS - start)) s into $prefix"
echo "$prefix"
