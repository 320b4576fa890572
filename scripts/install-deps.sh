#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tebrio needs.
# Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config gettext clang-format
  # libraries
  libwxgtk3.2-dev libharfbuzz-dev libfmt-dev zlib1g-dev libfribidi-dev libfontconfig-dev libexpat1-dev
  libdeflate-dev
  # run time: the database reader and the report font; faces for the names in scripts
  # that Open Sans lacks (Arabic, Hebrew, Devanagari, Chinese...)
  mdbtools fonts-open-sans fonts-noto-core fonts-wqy-microhei
  # tests: PDF read-back and strict checkers, a virtual display, the desktop session bus
  libgtest-dev libgmock-dev googletest poppler-utils libpoppler-cpp-dev qpdf ghostscript libpng-dev
  fonts-dejavu-core fonts-urw-base35
  # tests: more readers of the PDF (MuPDF, pdfminer.six, pypdf; pdf.js runs on Node.js and
  # comes from npm into the build tree, see tests/readers/)
  mupdf-tools python3-pdfminer python3-pypdf nodejs
  xvfb xauth dbus dbus-x11 at-spi2-core xdotool
  # the image generator in tools/ (not part of the programs)
  libcairo2-dev
  # install test and Debian package: launcher and metainfo checks, library dependencies
  # (CPack finds the binaries with file);
  # the manual pages (scdoc, read back with man), the package check, the bash completion;
  # the README's pictures: screenshots
  desktop-file-utils appstream dpkg-dev file scdoc man-db lintian bash-completion imagemagick
  # benchmarks, sanitizers and fuzzing (the Windows build installs its own: scripts/windows/)
  libbenchmark-dev hyperfine time clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
# Node.js from elsewhere may bring npm inside its own package, which then refuses Debian's.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
