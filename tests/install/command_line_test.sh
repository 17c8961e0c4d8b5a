#!/usr/bin/env bash
# vaskor's command line: --help and --version answer without a display; an unknown option,
# a second directory, a URL that is not a local file and a directory longer than the
# Directory box takes are refused with status 2 and a reason, before any window opens.
# Usage: command_line_test.sh VASKOR VERSION
set -uo pipefail
vaskor=$1 version=$2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vaskor" --help) ||
  fail "--help without a display"
grep -q '^Usage: vaskor \[OPTION\]... \[DIRECTORY\]$' <<<"$out" || fail "--help prints: $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vaskor" --version)
[ "$out" = "vaskor $version" ] || fail "--version prints: $out"

long=/$(printf 'd%.0s' {1..300})
while IFS='|' read -r reason args; do
  read -ra words <<<"$args"
  err=$(QT_QPA_PLATFORM=offscreen timeout 10 "$vaskor" "${words[@]}" 2>&1 >/dev/null)
  status=$?
  [ $status -eq 2 ] || fail "vaskor $args: status $status, not 2"
  grep -q "^vaskor: $reason" <<<"$err" || fail "vaskor $args says: $err"
done <<EOF2
unknown option '--bogus'|--bogus
unknown option '-x'|/tmp -x
only one directory can be given|/tmp /home
not a local directory: sftp://host/dir|sftp://host/dir
the directory is longer than the Directory box takes|$long
EOF2

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "vaskor's command line answers and refuses as it should"
