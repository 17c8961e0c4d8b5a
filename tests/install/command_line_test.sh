#!/usr/bin/env bash
# vaskor's command line: --help and --version answer without a display; an unknown option,
# a second directory, a URL that is not a local file and a directory longer than the
# Directory box takes are refused with status 2 and a reason, before Qt starts, so also
# without a display; with no display to open, one line says so and the status is 1.
# Usage: command_line_test.sh VASKOR VERSION
set -uo pipefail
vaskor=$1 version=$2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
out=$("${nodisplay[@]}" "$vaskor" --help) || fail "--help without a display"
grep -q '^Usage: vaskor \[OPTION\]... \[DIRECTORY\]$' <<<"$out" || fail "--help prints: $out"
out=$("${nodisplay[@]}" "$vaskor" --version)
[ "$(head -n 1 <<<"$out")" = "vaskor $version" ] || fail "--version prints: $out"
grep -q '^Licence: GPL-3.0-or-later' <<<"$out" || fail "--version names no licence: $out"
grep -q '/usr/share/common-licenses/GPL-3' <<<"$out" || fail "--version says not where the licence is"

# Every refusal comes before Qt starts: without a display as well as with one.
long=/$(printf 'd%.0s' {1..300})
while IFS='|' read -r reason args; do
  read -ra words <<<"$args"
  for env in "${nodisplay[*]}" "env QT_QPA_PLATFORM=offscreen"; do
    read -ra prefix <<<"$env"
    err=$(timeout 10 "${prefix[@]}" "$vaskor" "${words[@]}" 2>&1 >/dev/null)
    status=$?
    [ $status -eq 2 ] || fail "$env vaskor $args: status $status, not 2"
    grep -q "^vaskor: $reason" <<<"$err" || fail "$env vaskor $args says: $err"
  done
done <<EOF2
unknown option '--bogus'|--bogus
unknown option '-x'|-x
unknown option '-x'|/tmp -x
option '-platform' needs a value|-platform
only one directory can be given|/tmp /home
not a local directory: sftp://host/dir|sftp://host/dir
the directory is longer than the Directory box takes|$long
EOF2

# No display at all, and a display that cannot be opened: one line, status 1, no abort.
for display in "" ":4093"; do
  if [ -z "$display" ]; then
    err=$("${nodisplay[@]}" timeout 10 "$vaskor" /tmp 2>&1 >/dev/null)
  else
    err=$("${nodisplay[@]}" DISPLAY=$display timeout 10 "$vaskor" /tmp 2>&1 >/dev/null)
  fi
  status=$?
  [ $status -eq 1 ] || fail "display '$display': status $status, not 1"
  [ "$(wc -l <<<"$err")" -eq 1 ] || fail "display '$display': more than one line: $err"
  grep -q '^vaskor: .*display' <<<"$err" || fail "display '$display' says: $err"
done

# Qt's own options, with one dash or two and with their values, are left to Qt.
"${nodisplay[@]}" timeout 2 "$vaskor" -platform offscreen --style=fusion -reverse /tmp \
  >/dev/null 2>&1
[ $? -eq 124 ] || fail "vaskor with Qt's options did not keep running"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "vaskor's command line answers and refuses as it should"
