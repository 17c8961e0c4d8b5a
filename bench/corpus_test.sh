#!/usr/bin/env bash
# Checks vaskor-corpus on a tiny scale of every shape: the manifests name exactly the files GNU
# grep finds, the absent needle occurs nowhere, every name has an extension and none is hidden,
# and a second run into another directory writes the same bytes.
set -euo pipefail
corpus=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

check_shape() {  # shape
    local shape=$1 a=$work/$1/a b=$work/$1/b
    "$corpus" "$a" --shape "$shape" --scale 0.003 > /dev/null
    "$corpus" "$b" --shape "$shape" --scale 0.003 > /dev/null
    cd "$a"
    local needle absent
    needle=$(sed -n 's/^needle=//p' corpus.stamp)
    absent=$(sed -n 's/^absent=//p' corpus.stamp)
    same() {  # label expected-file actual-command...
        local label=$1 want=$2
        shift 2
        if ! diff -u "$want" <("$@" | LC_ALL=C sort) > "$work/diff"; then
            echo "FAIL: $shape: $label"; cat "$work/diff"; fail=1
        fi
    }
    list() { (cd tree && grep -rl "$@" . | sed 's|^\./||'); }
    same "case-insensitive set" needle-ci.txt list -i "$needle"
    same "case-sensitive set" needle-cs.txt list "$needle"
    same "case-insensitive .c set" needle-ci-c.txt list -i --include='*.c' "$needle"
    same "every file" files.txt bash -c "cd tree && find . -type f | sed 's|^\./||'"
    [ -s needle-cs.txt ] && [ "$(wc -l < needle-cs.txt)" -le "$(wc -l < needle-ci.txt)" ] ||
        { echo "FAIL: $shape: the case-sensitive set should be a non-empty part"; fail=1; }
    if grep -rqi "$absent" tree || { [ -d big ] && grep -rqi "$absent\|$needle" big; }; then
        echo "FAIL: $shape: a needle where none should be"; fail=1
    fi
    if find tree -name '.*' | grep -q . || find tree -type f ! -name '*.*' | grep -q .; then
        echo "FAIL: $shape: a hidden file or a name without an extension"; fail=1
    fi
    if ! diff -r -q "$a" "$b" > /dev/null; then echo "FAIL: $shape: two runs differ"; fail=1; fi
    local out
    out=$("$corpus" "$a" --shape "$shape" --scale 0.003)
    [[ $out == *"up to date"* ]] || { echo "FAIL: $shape: a finished corpus was written again"; fail=1; }
    cd "$work"
}

for shape in issue tiny huge deep flat files200k; do check_shape "$shape"; done
[ -f "$work/issue/a/big/huge.txt" ] || { echo "FAIL: the issue shape has no huge file"; fail=1; }
out=$("$corpus" "$work/issue/a" --shape flat --scale 0.003)
[[ $out != *"up to date"* ]] || { echo "FAIL: a corpus of another shape taken as up to date"; fail=1; }
exit $fail
