#!/usr/bin/env bash
# The manual pages render without a warning, carry the version, and list exactly the options
# that the programs' --help lists, so that neither can drift from the other.
# Usage: manpages_test.sh MAN_DIR VASKOR VASKOR_FIND VERSION
set -uo pipefail
pages=$1 vaskor=$2 vaskor_find=$3 version=$4
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The options of a --help text: the first column of the lines that begin with a dash.
help_options() {
  sed -n -E 's/^ +(-.*)/\1/p' | sed -E 's/ {2,}.*//' | grep -oE -- '--?[a-z][a-z-]*' | sort -u
}
# The options of a page: the tags of its OPTIONS section.
page_options() {
  awk '/^\.SH/ { on = ($2 == "OPTIONS"); next } on && previous == ".TP" { print } { previous = $0 }' \
    "$1" | sed 's/\\-/-/g' | grep -oE -- '--?[a-z][a-z-]*' | sort -u
}

for page in vaskor vaskor-find; do
  file=$pages/$page.1
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page.1: $warnings"
  warnings=$(groff -ww -z -man -Tutf8 "$file" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  grep -q "^\.TH .* \"Vaskor $version\"" "$file" || fail "$page.1 does not name Vaskor $version"
done

check_options() {
  local program=$1 page=$2 help
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help) || fail "$program --help failed"
  local differences
  differences=$(diff <(help_options <<<"$help") <(page_options "$page"))
  [ -z "$differences" ] ||
    fail "options of $(basename "$program") --help (<) and $(basename "$page") (>) differ:
$differences"
  [ -n "$(page_options "$page")" ] || fail "no options read from $page"
}
check_options "$vaskor_find" "$pages/vaskor-find.1"
check_options "$vaskor" "$pages/vaskor.1"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "both manual pages render cleanly and list the options of --help"
