# Sourced by the Windows library builds, after they have set $cache (its sources folder
# made) and defined log.
# fetch_newest_source PACKAGE: sets $fetched_version to the newest version of the Debian
# source package that apt offers and can fetch (a mirror may list a security update before
# it serves it), the download kept in $cache/sources/PACKAGE/VERSION so that a warm run
# fetches nothing. Says why and ends the script when there is none.
fetch_newest_source() {
  local package=$1 candidate store tmp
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
    fetched_version=$candidate
    return 0
  done
  log "no source package $package to fetch (is there a deb-src entry? scripts/windows/install-packages.sh adds one)"
  exit 1
}
