#!/usr/bin/env bash
# Builds the mdbtools programs the Windows programs read .mdb files with (mdb-sql, mdb-export,
# mdb-count), for i686 MinGW, statically, from Debian's own source package, into a cache
# folder of their own beside the libraries of build-deps.sh (a key of their own, so that a
# change here never rebuilds those). Prints the folder on its last line; the programs and
# their licence texts are in its mdbtools/, as they are shipped beside tebrio.exe.
#
# Two mends, both in scripts/windows/mdbtools/: a small iconv over Windows' own conversions
# (Debian has no iconv for MinGW; mdbtools needs one to print UTF-8), and utf8_io, which has
# the programs take their arguments and open files in UTF-8 rather than in the ANSI code
# page, so that a path such as C:\Campionatos\Natación 2026\campionato.mdb reaches them
# whole. static-mingw.patch makes the configure script fit a static MinGW build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mends=$here/mdbtools
cache=${TEBRIO_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tebrio-mingw}
jobs=${TEBRIO_JOBS:-$(nproc)}
host=i686-w64-mingw32
cc=$host-gcc-posix
# The version the patch is written for. Debian 12 has only 1.0.0, whose source files the
# archive no longer serves; Debian 13's 1.0.1 prints the demo championship's tables byte for
# byte as Debian 12's mdbtools does.
package=mdbtools
version=1.0.1-0.1
suite=trixie

log() { echo "build-mdbtools: $*" >&2; }

mkdir -p "$cache"
exec 8>"$cache/.mdbtools.lock"
flock 8

key=$(
  {
    echo "$package $version"
    "$cc" --version | head -n 1
    cat "$0" "$mends"/*
  } | sha256sum | cut -c1-16
)
prefix=$cache/mdbtools-$key
if [ -e "$prefix/.complete" ]; then
  log "mdbtools up to date in $prefix"
  echo "$prefix"
  exit 0
fi

# The source package through apt, with a source list and state of our own, so that the
# machine's own lists (and so every other package's version) stay as they are. The entry is
# the machine's own Debian archive entry, same address and key, for the suite above.
apt_dir=$cache/mdbtools-apt
store=$cache/sources/$package/$version
if [ ! -e "$store/.complete" ]; then
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources" \
    "$cache/sources"
  entry=$(
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -e "$file" ] || continue
      awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/ && /(^|\n)Types:[^\n]*deb/' "$file"
    done | awk -v RS= -v ORS='\n\n' '!/URIs:[^\n]*security/' |
      awk -v RS= '{print; exit}' | sed -E "s/^Types:.*/Types: deb-src/; s/^Suites:.*/Suites: $suite/"
  )
  if [ -z "$entry" ]; then
    log "no Debian entry in the apt source list to take the source package from"
    exit 1
  fi
  printf '%s\n' "$entry" >"$apt_dir/sources/debian.sources"
  apt_options=(-o "Dir::State=$apt_dir" -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache" -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$apt_dir/sources" -o "Dir::State::status=/var/lib/dpkg/status"
    -o "APT::Sandbox::User=root")
  apt-get -q "${apt_options[@]}" update >&2
  tmp=$(mktemp -d "$cache/sources/.fetch-XXXXXX")
  # apt checks every file it fetches against the signed index; a mirror that serves the
  # tarballs but not the .dsc leaves the .dsc to be written from that same index below.
  (cd "$tmp" && apt-get -q "${apt_options[@]}" source --download-only --only-source \
    "$package=$version" >&2) || true
  stanza=$(apt-cache "${apt_options[@]}" showsrc --only-source "$package" |
    awk -v RS= -v v="$version" '$0 ~ "\nVersion: " v "\n" {print; exit}')
  if [ -z "$stanza" ]; then
    rm -rf "$tmp"
    log "apt knows no source package $package $version"
    exit 1
  fi
  for file in $(printf '%s\n' "$stanza" | awk '/^Files:/ {f = 1; next} /^[^ ]/ {f = 0} f {print $3}'); do
    case $file in *.dsc) continue ;; esac
    [ -e "$tmp/$file" ] || {
      rm -rf "$tmp"
      log "the source file $file of $package $version cannot be fetched"
      exit 1
    }
  done
  dsc=$package\_$version.dsc
  if [ ! -e "$tmp/$dsc" ]; then
    # The index lists the .dsc among the package's files; the .dsc itself does not.
    printf '%s\n' "$stanza" | sed -E 's/^Package:/Source:/; /^ .*\.dsc$/d' >"$tmp/$dsc"
  fi
  rm -rf "$store"
  mkdir -p "$(dirname "$store")"
  touch "$tmp/.complete"
  mv "$tmp" "$store"
fi

work=$cache/mdbtools-work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/mends/include" "$work/mends/lib" "$prefix/mdbtools"
trap 'rm -rf "$work"' EXIT
start=$SECONDS

log "$package $version"
# Debian's patches applied; the tarballs were checked by apt, the .dsc may be our own.
dpkg-source --no-check -x "$store/$package"_"$version.dsc" "$work/src" >&2
(cd "$work/src" && patch -p1 <"$mends/static-mingw.patch" >&2)

for mend in iconv utf8_io; do
  "$cc" -O2 -Wall -Wextra -Werror -D_FILE_OFFSET_BITS=64 -c "$mends/$mend.c" \
    -o "$work/mends/$mend.o"
done
"$host-ar" rcs "$work/mends/lib/libiconv.a" "$work/mends/iconv.o"
"$host-ar" rcs "$work/mends/lib/libutf8io.a" "$work/mends/utf8_io.o"
cp "$mends/iconv.h" "$work/mends/include/"

programs=(mdb-sql mdb-export mdb-count)
(
  cd "$work/src"
  autoreconf -fi >&2
  ./configure --host=$host --build="$(gcc -dumpmachine)" CC="$cc" \
    --disable-shared --enable-static --disable-glib --disable-man --enable-iconv \
    CPPFLAGS="-I$work/mends/include" LDFLAGS="-L$work/mends/lib" >&2
  # The mends only for the build itself: configure's own test programs have their main.
  mended=(CPPFLAGS="-I$work/mends/include -include $mends/utf8_io.h")
  make -j "$jobs" "${mended[@]}" -C include >&2
  make -j "$jobs" "${mended[@]}" -C src/libmdb >&2
  make -j "$jobs" "${mended[@]}" -C src/sql >&2
  make -j "$jobs" "${mended[@]}" LDFLAGS="-L$work/mends/lib -all-static" \
    LIBS="-lutf8io -liconv -lshell32" -C src/util "${programs[@]/%/.exe}" >&2
)

system_dlls='^(kernel32|msvcrt|shell32|user32|advapi32)\.dll$'
for program in "${programs[@]}"; do
  exe=$prefix/mdbtools/$program.exe
  "$host-strip" -o "$exe" "$work/src/src/util/$program.exe"
  foreign=$(objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' | grep -Ev "$system_dlls" || true)
  if [ -n "$foreign" ]; then
    log "$program.exe needs DLLs Windows does not have: $foreign"
    exit 1
  fi
done
# The programs are GPL, the library they are built on LGPL; Debian's copyright names both.
cp "$work/src/COPYING" "$prefix/mdbtools/COPYING.txt"
cp "$work/src/COPYING.LIB" "$prefix/mdbtools/COPYING.LIB.txt"
cp "$work/src/debian/copyright" "$prefix/mdbtools/copyright.txt"
printf 'mdbtools %s, built from the Debian source package of that version.\n' "$version" \
  >"$prefix/mdbtools/VERSION.txt"

touch "$prefix/.complete"
find "$cache" -mindepth 1 -maxdepth 1 -type d -regextype egrep -regex '.*/mdbtools-[0-9a-f]{16}' \
  ! -path "$prefix" -exec rm -rf {} +
log "built in $((SECONDS - start)) s into $prefix"
echo "$prefix"
