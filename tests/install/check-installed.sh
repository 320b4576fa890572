#!/usr/bin/env bash
# Checks an installed Tebrio under PREFIX (a cmake --install prefix, or /usr after the
# Debian package): the program folder with its catalogue and font, the links in bin/, the
# launcher, icons and metainfo, the manual pages and the bash completion, a generation by the installed tebrio-batch started from
# another folder, and the installed window program started through its link.
#
#   tests/install/check-installed.sh PREFIX
set -euo pipefail

prefix=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
demo="$here/../../examples/demo.mdb"
program_dir="$prefix/lib/tebrio"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL ($prefix): $*" >&2
  exit 1
}
check() {  # <description> <command...>
  local what=$1
  shift
  "$@" || fail "$what"
}
quietly() {  # <command...>: shows the command's output only when it fails
  local output
  output=$("$@" 2>&1) || { echo "$output" >&2; return 1; }
}

# The program folder: both programs and the data files beside them.
for file in tebrio tebrio-batch; do
  check "$program_dir/$file is an executable file" test -f "$program_dir/$file" -a -x "$program_dir/$file"
done
check "the catalogue is in the program folder" test -s "$program_dir/locale/messages_gl.mo"
check "the font is in the program folder" test -s "$program_dir/fonts/open-sans/OpenSans-Regular.ttf"

# bin/ holds only relative links, so that a staged tree works once moved into place.
for program in tebrio tebrio-batch; do
  link="$prefix/bin/$program"
  check "$link is a symbolic link" test -L "$link"
  target=$(readlink "$link")
  [[ $target != /* ]] || fail "$link points to the absolute path $target"
  [ "$(realpath "$link")" = "$(realpath "$program_dir/$program")" ] ||
    fail "$link leads to $(realpath "$link"), not into the program folder"
done

# The launcher, its icons and the software centre's description.
desktop="$prefix/share/applications/tebrio.desktop"
check "the launcher is installed" test -f "$desktop"
for line in 'Type=Application' 'Name=Tebrio' 'Exec=tebrio' 'Icon=tebrio'; do
  grep -qx "$line" "$desktop" || fail "the launcher lacks the line $line"
done
grep -q '^Comment=.' "$desktop" || fail "the launcher has no English comment"
grep -q '^Comment\[gl\]=.' "$desktop" || fail "the launcher has no Galician comment"
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate accepts the launcher" quietly desktop-file-validate "$desktop"
fi

png_size() {  # prints "WIDTHxHEIGHT" from a PNG's header
  local -a bytes
  read -ra bytes <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}
for size in 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tebrio.png"
  check "the ${size} px icon is installed" test -f "$icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon"), not ${size}x${size}"
done

metainfo="$prefix/share/metainfo/org.example.tebrio.metainfo.xml"
check "the metainfo is installed" test -f "$metainfo"
grep -q '<launchable type="desktop-id">tebrio.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the launcher tebrio.desktop"
if command -v appstreamcli >/dev/null; then
  check "appstreamcli accepts the metainfo" quietly appstreamcli validate --no-net "$metainfo"
fi

# The manual pages as man finds them, rendered without a complaint from groff: in /usr
# through man's own search path, as a user types `man tebrio-batch`; elsewhere in PREFIX.
if [ "$prefix" = /usr ]; then
  man_in_prefix=(env -u MANPATH MANWIDTH=80 man)
else
  man_in_prefix=(env MANPATH="$prefix/share/man" MANWIDTH=80 man)
fi
for page in tebrio tebrio-batch; do
  file="$prefix/share/man/man1/$page.1.gz"
  check "the manual page $page(1) is installed" test -s "$file"
  found=$("${man_in_prefix[@]}" -w "$page") || fail "man $page finds no page"
  [ "$found" = "$file" ] || fail "man $page finds $found, not $file"
  complaints=$("${man_in_prefix[@]}" --warnings "$page" 2>&1 >/dev/null)
  [ -z "$complaints" ] || fail "man $page complains: $complaints"
done
manual=$("${man_in_prefix[@]}" tebrio-batch 2>/dev/null)
for words in 'tebrio-batch [OPTION...] [--] DATABASE OUTPUT.pdf' '--skip-bad-rows' 'EXIT STATUS'; do
  grep -qF -- "$words" <<<"$manual" || fail "man tebrio-batch does not show '$words'"
done
# The version tebrio-batch names is the upstream part of the package's version.
package_version=$(dpkg-parsechangelog -l "$here/../../packaging/debian/changelog" -S Version)
said=$("$prefix/bin/tebrio-batch" --version) || fail "tebrio-batch --version failed"
[ "${said%%$'\n'*}" = "tebrio-batch ${package_version%-*}" ] ||
  fail "tebrio-batch --version says '${said%%$'\n'*}', the changelog has $package_version"

# The completion where bash-completion looks for it.
check "the bash completion is installed" test -s "$prefix/share/bash-completion/completions/tebrio-batch"
check "bash completes tebrio-batch from the installed file" quietly "$here/../cli/check-completion.sh" "$prefix/share"

# A generation by the installed tebrio-batch, started from an unrelated folder with paths
# relative to it: the cards can only carry Galician words when the catalogue was found
# beside the real program, and the PDF only embeds Open Sans when the font was.
mkdir "$work/elsewhere"
cp "$demo" "$work/demo.mdb"
(cd "$work/elsewhere" && "$prefix/bin/tebrio-batch" ../demo.mdb cards.pdf --from 1 --to 2 --phase 1) ||
  fail "tebrio-batch did not write the cards of the demo championship"
pdf="$work/elsewhere/cards.pdf"
check "tebrio-batch wrote the PDF into the folder it was started from" test -s "$pdf"
text=$(pdftotext "$pdf" -)
for words in 'SERIE:' 'PISTA:' 'REXISTRO DE PARCIAIS' '(FINAL)'; do
  grep -qF "$words" <<<"$text" || fail "the cards lack the Galician words '$words'"
done
! grep -qF 'UNIT:' <<<"$text" || fail "the cards are untranslated"
pdffonts "$pdf" | grep -q 'OpenSans' || fail "the PDF does not use the font from the program folder"

# The window program through its link, on the display we have or a virtual one.
if [ -n "${DISPLAY:-}" ]; then
  "$here/check-window.sh" "$prefix"
else
  GDK_BACKEND=x11 NO_AT_BRIDGE=1 dbus-run-session -- \
    xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' "$here/check-window.sh" "$prefix"
fi

echo "ok: Tebrio installed under $prefix works"
