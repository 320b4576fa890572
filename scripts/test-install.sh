#!/usr/bin/env bash
# Checks Tebrio as users get it: installed with cmake --install into a temporary prefix,
# then as a Debian package built by CPack, installed with apt, checked in /usr and removed
# again, so that the machine is left as it was. Exits non-zero on any failure.
#
#   scripts/test-install.sh [BUILD_FOLDER]   (default: build; configured when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=${1:-build}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

work=$(mktemp -d)
installed_package=no
cleanup() {
  if [ "$installed_package" = yes ]; then
    "${sudo[@]}" apt-get remove -y -q tebrio >/dev/null || echo "could not remove the package tebrio" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEBRIO_BUILD_TESTS=OFF
fi
jobs=$(($(nproc) > 8 ? 8 : $(nproc)))
cmake --build "$build" -j "$jobs" --target tebrio tebrio-batch tebrio_package_files

echo "== cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
tests/install/check-installed.sh "$work/prefix"

echo "== Debian package"
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
debs=("$work"/package/tebrio_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
  echo "FAIL: cpack made no tebrio_*.deb" >&2
  exit 1
}
deb=${debs[0]}
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for needed in mdbtools 'libwxbase3\.2-[0-9]+' 'libwxgtk3\.2-[0-9]+' libharfbuzz-subset0 zlib1g \
  libdeflate0 libfribidi0 libfontconfig1; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || {
    echo "FAIL: the package does not depend on $needed" >&2
    exit 1
  }
done
recommends=$(dpkg-deb --field "$deb" Recommends)
for wanted in fonts-noto-core fonts-wqy-microhei; do
  grep -Eq "(^|, )$wanted( |,|$)" <<<"$recommends" || {
    echo "FAIL: the package does not recommend $wanted (Recommends: $recommends)" >&2
    exit 1
  }
done
[ "$(dpkg-deb --field "$deb" Package)" = tebrio ] || {
  echo "FAIL: the package is not called tebrio" >&2
  exit 1
}
contents=$(dpkg-deb --contents "$deb")
grep -q '\./usr/bin/tebrio -> \.\./lib/tebrio/tebrio$' <<<"$contents" || {
  echo "FAIL: the package does not link /usr/bin/tebrio into /usr/lib/tebrio" >&2
  exit 1
}
for file in usr/share/doc/tebrio/changelog.Debian.gz usr/share/doc/tebrio/copyright \
  usr/share/man/man1/tebrio.1.gz usr/share/man/man1/tebrio-batch.1.gz \
  usr/share/bash-completion/completions/tebrio-batch usr/share/lintian/overrides/tebrio; do
  grep -q " \./$file\$" <<<"$contents" || {
    echo "FAIL: the package lacks /$file" >&2
    exit 1
  }
done
changelog_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
for field in "Version $changelog_version" 'Section utils' 'Priority optional'; do
  [ "$(dpkg-deb --field "$deb" "${field% *}")" = "${field#* }" ] || {
    echo "FAIL: the package's ${field% *} is $(dpkg-deb --field "$deb" "${field% *}"), not ${field#* }" >&2
    exit 1
  }
done

echo "== lintian"
# No error and no warning: a warning we accept is overridden, with its reason, in
# packaging/debian/lintian-overrides. (lintian says it runs as root; that is expected.)
lintian --fail-on error,warning --info "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  echo "FAIL: lintian finds errors or warnings in the package" >&2
  exit 1
}
grep -v '^running with root privileges' "$work/lintian.log" || true

echo "== the package installed with apt"
if dpkg-query -W -f='${Status}' tebrio 2>/dev/null | grep -q 'install ok installed'; then
  # Installing over it and removing it afterwards would not leave the machine as found.
  echo "skipped: a package tebrio is installed already; remove it to run this step"
  exit 0
fi
# apt reads the file as its unprivileged user; the temporary folder is private otherwise.
chmod a+rx "$work" "$work/package"
export DEBIAN_FRONTEND=noninteractive
installed_package=yes
"${sudo[@]}" apt-get install -y -q --no-install-recommends "$deb" >/dev/null
tests/install/check-installed.sh /usr
(cd "$work" && /usr/bin/tebrio-batch "$repo/examples/demo.mdb" all.pdf)
[ -s "$work/all.pdf" ] || {
  echo "FAIL: the installed tebrio-batch wrote no PDF of the whole demo championship" >&2
  exit 1
}
"${sudo[@]}" apt-get remove -y -q tebrio >/dev/null
installed_package=no
[ ! -e /usr/bin/tebrio ] && [ ! -e /usr/lib/tebrio ] || {
  echo "FAIL: removing the package left files behind" >&2
  exit 1
}
echo "ok: the install, the package and its removal work"
