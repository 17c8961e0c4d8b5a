#!/usr/bin/env bash
# Installs the build as a package would (`cmake --install` into a temporary DESTDIR, under
# /usr) and checks what a desktop and a user need of the tree: both programs run from it, the
# desktop entry and the AppStream metainfo pass their validators and name what is installed,
# the icon is there in every size, and the manual pages and the help book's pages are in place.
# Usage: install_test.sh BUILD_DIR VERSION SOURCE_DIR
set -uo pipefail
build=$1 version=$2 source=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest/install.log" 2>&1; then
  cat "$dest/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
usr=$dest/usr

# The programs, from where they were installed.
for program in vaskor vaskor-find; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is not installed"
done
[ "$("$usr/bin/vaskor-find" --version | head -n 1)" = "vaskor-find $version" ] ||
  fail "vaskor-find --version"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/vaskor" --version | head -n 1)" = "vaskor $version" ] ||
  fail "vaskor --version"
"$usr/bin/vaskor-find" --version | grep -q '^Licence: GPL-3.0-or-later' ||
  fail "vaskor-find --version names no licence"
mkdir -p "$dest/tree/sub"
echo needle >"$dest/tree/sub/a.txt"
echo hay >"$dest/tree/b.txt"
found=$(XDG_CONFIG_HOME=$dest/config "$usr/bin/vaskor-find" -d "$dest/tree" --depth all --paths \
  -s needle '*.txt')
[ "$found" = "$dest/tree/sub/a.txt" ] || fail "the installed vaskor-find found '$found'"
# The window comes up on a directory and keeps running until it is stopped.
XDG_CONFIG_HOME=$dest/config QT_QPA_PLATFORM=offscreen timeout 2 "$usr/bin/vaskor" "$dest/tree" \
  >/dev/null 2>&1
[ $? -eq 124 ] || fail "vaskor did not keep running"

# The one id: the metainfo's component, named in lower case, and the desktop entry ID.desktop.
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "${metainfo[0]}")
[ -n "$id" ] && [ "$id" = "$(tr '[:upper:]' '[:lower:]' <<<"$id")" ] || fail "component id '$id'"
entries=("$usr"/share/applications/*.desktop)
[ "${entries[*]}" = "$usr/share/applications/$id.desktop" ] ||
  fail "desktop entries ${entries[*]}, not $id.desktop alone"

# The desktop entry: valid, and naming the program, the icon and folders.
entry=$usr/share/applications/$id.desktop
if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
  fail "desktop-file-validate: $report"
fi
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$usr/bin/$exec" ] || fail "Exec names '$exec', which is not installed"
grep -Eq '^Exec=.* %[fu]$' "$entry" || fail "Exec takes no folder"
grep -qx 'MimeType=inode/directory;' "$entry" || fail "not offered for folders"
grep -qx 'GenericName=File and Text Search' "$entry" || fail "GenericName"
grep -qx 'Categories=Utility;FileTools;' "$entry" || fail "Categories"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 22 24 32 48 64 128 256 512; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "no $size x $size icon: $png"
done
[ -s "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"

# The AppStream metainfo: valid (pedantic too), named after its id, for this desktop entry
# and this version, with the project's licence and no address: the project owns none.
if [ ${#metainfo[@]} -ne 1 ] || [ ! -f "${metainfo[0]}" ]; then
  fail "expected one metainfo file, found: ${metainfo[*]}"
else
  info=${metainfo[0]}
  report=$(appstreamcli validate --pedantic --no-net "$info" 2>&1)
  grep -q '^✔ Validation was successful.$' <<<"$report" || fail "appstreamcli validate: $report"
  [ "$(basename "$info")" = "$id.metainfo.xml" ] || fail "metainfo file not named after id '$id'"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$info" ||
    fail "metainfo does not launch $id.desktop"
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$info" || fail "project_license"
  newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$info" | head -n 1)
  [ "$newest" = "$version" ] || fail "newest release in the metainfo is '$newest', not $version"
  ! grep -Eq 'https?://|@' "$info" || fail "the metainfo names an address: $(grep -E 'https?://|@' "$info")"
fi

# The copyright file: the licence, and where Debian keeps its full text.
copyright=$usr/share/doc/vaskor/copyright
grep -q '^License: GPL-3+$' "$copyright" || fail "copyright names no GPL-3+ licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "copyright does not point to GPL-3"

# Manual pages and the help book.
for page in vaskor vaskor-find; do
  gzip -t "$usr/share/man/man1/$page.1.gz" 2>/dev/null || fail "no manual page $page(1)"
done
for html in "$source"/resources/help/*.html; do
  cmp -s "$html" "$usr/share/doc/vaskor/help/$(basename "$html")" ||
    fail "help page $(basename "$html") not installed"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the installed tree is complete"
