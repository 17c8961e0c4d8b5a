#!/usr/bin/env bash
# Checks vaskor-corpus on a tiny scale: the manifests name exactly the files GNU grep finds,
# the absent needle occurs nowhere, every name has an extension and none is hidden, and a
# second run into another directory writes the same bytes.
set -euo pipefail
corpus=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$corpus" "$work/a" --scale 0.003 > /dev/null
"$corpus" "$work/b" --scale 0.003 > /dev/null
cd "$work/a"
needle=$(sed -n 's/^needle=//p' corpus.stamp)
absent=$(sed -n 's/^absent=//p' corpus.stamp)
fail=0
same() {  # label expected-file actual-command...
    local label=$1 want=$2
    shift 2
    if ! diff -u "$want" <("$@" | LC_ALL=C sort) > "$work/diff"; then
        echo "FAIL: $label"; cat "$work/diff"; fail=1
    fi
}
list() { (cd tree && grep -rl "$@" . | sed 's|^\./||'); }
same "case-insensitive set" needle-ci.txt list -i "$needle"
same "case-sensitive set" needle-cs.txt list "$needle"
same "case-insensitive .c set" needle-ci-c.txt list -i --include='*.c' "$needle"
same "every file" files.txt bash -c "cd tree && find . -type f | sed 's|^\./||'"
[ -s needle-cs.txt ] && [ "$(wc -l < needle-cs.txt)" -lt "$(wc -l < needle-ci.txt)" ] ||
    { echo "FAIL: the case-sensitive set should be a smaller, non-empty part"; fail=1; }
if grep -rqi "$absent" tree big || grep -qi "$needle" big/huge.txt; then
    echo "FAIL: a needle where none should be"; fail=1
fi
if find tree -name '.*' | grep -q . || find tree -type f ! -name '*.*' | grep -q .; then
    echo "FAIL: a hidden file or a name without an extension"; fail=1
fi
if ! diff -r -q "$work/a" "$work/b" > /dev/null; then echo "FAIL: two runs differ"; fail=1; fi
out=$("$corpus" "$work/a" --scale 0.003)
[[ $out == *"up to date"* ]] || { echo "FAIL: a finished corpus was written again"; fail=1; }
exit $fail
