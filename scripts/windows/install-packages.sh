#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its wine tests need, and makes the
# machine's Debian source list also offer source packages: the libraries are built from
# Debian's own sources, since Debian ships none of them for MinGW.
# Uses sudo when not run as root.
set -euo pipefail

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

need_update=0

# The 32-bit wine needs the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
  need_update=1
fi

# A deb-src twin of every Debian entry the machine already uses: same addresses, suites,
# components and keys, so nothing new is trusted and no address is written down here.
src_list=/etc/apt/sources.list.d/tebrio-deb-src.sources
if [ ! -e "$src_list" ]; then
  entries=$(
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -e "$file" ] || continue
      # Only the Debian archive's own entries (signed by its keyring).
      awk -v RS= -v ORS='\n\n' '/debian-archive-keyring/ && /(^|\n)Types:[^\n]*deb/' "$file"
    done | sed -E 's/^Types:.*/Types: deb-src/'
  )
  if [ -z "$entries" ] && [ -e /etc/apt/sources.list ]; then
    # One-line form: "deb [options] URI suite components".
    entries=$(sed -nE 's/^deb (.*debian.*)$/deb-src \1/p' /etc/apt/sources.list)
    src_list=/etc/apt/sources.list.d/tebrio-deb-src.list
  fi
  if [ -z "$entries" ]; then
    echo "install-packages: no Debian entry in the apt source list to derive deb-src from" >&2
    exit 1
  fi
  printf '%s\n' "$entries" | "${sudo[@]}" tee "$src_list" >/dev/null
  need_update=1
fi

packages=(
  # the cross compiler (posix thread model: std::thread), zlib for MinGW, the installer
  g++-mingw-w64-i686-posix libz-mingw-w64-dev nsis zip
  # building the libraries from their source packages
  dpkg-dev meson ninja-build cmake pkg-config googletest imagemagick
  # mdbtools' configure script is remade for the cross build; its SQL parser is generated
  autoconf automake libtool gettext flex bison
  # the wine tests: 32-bit wine, a virtual display, screenshots, PDF read-back
  wine wine32:i386 xvfb xauth xdotool poppler-utils
)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  need_update=1
fi
if [ "$need_update" -eq 1 ]; then
  "${sudo[@]}" apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
