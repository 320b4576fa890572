# Sourced by the build scripts of the libraries kept each in a cache folder of its own
# (expat, libdeflate), after they have set $package (the Debian source package) and, if any,
# $key_files (more files their build depends on). Fetches the newest version of the package
# that apt can fetch (downloads are kept), and finds the prefix: its key is that version, the
# compiler, the calling script, this file and $key_files, so that neither this library nor
# the others rebuild for a change of the other. Where the prefix is complete already, prints
# it and ends the script; otherwise unpacks the source with Debian's patches into $work/src
# for the script to build into $prefix, then to call library_built.
cache=${TEBRIO_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tebrio-mingw}
jobs=${TEBRIO_JOBS:-$(nproc)}
host=i686-w64-mingw32

log() { echo "build-$package: $*" >&2; }

mkdir -p "$cache/sources"
exec 9>"$cache/.lock-$package"
flock 9

source "$(dirname "${BASH_SOURCE[0]}")/fetch-source.sh"
fetch_newest_source "$package"
version=$fetched_version

key=$(
  {
    echo "$package $version"
    "$host-gcc-posix" --version | head -n 1
    cat "$0" "${BASH_SOURCE[0]}" ${key_files[@]+"${key_files[@]}"}
  } | sha256sum | cut -c1-16
)
prefix=$cache/$package-$key
if [ -e "$prefix/.complete" ]; then
  log "$package up to date in $prefix"
  echo "$prefix"
  exit 0
fi

work=$cache/$package-work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
trap 'rm -rf "$work"' EXIT

log "$package $version"
dpkg-source --no-check -x "$cache/sources/$package/$version"/*.dsc "$work/src" >&2

# Marks the prefix complete, removes the builds of other versions, and prints the prefix.
library_built() {
  touch "$prefix/.complete"
  find "$cache" -mindepth 1 -maxdepth 1 -type d -name "$package-*" ! -name "$package-work-*" \
    ! -path "$prefix" -exec rm -rf {} +
  log "built into $prefix"
  echo "$prefix"
}
