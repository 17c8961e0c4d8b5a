#!/usr/bin/env bash
# Times vaskor-find against rg (find for the walk without a text) on corpora of several shapes:
# per case the default's time, the best --jobs time and the peer's, in one table, with the
# ratios and the issue's targets, met or missed; then the peak memory of vaskor-find and rg, and
# the main window's figures (BUILD_DIR/bench/window-bench, when it was built).
# Usage: scripts/bench.sh BUILD_DIR
# Environment: BENCH_QUICK=1 (a quick run: small corpora, fewer runs and --jobs values),
# BENCH_DIR (corpus cache, default BUILD_DIR/bench-corpus), BENCH_SCALE (1 is the shapes as
# described, the quick run's 0.1), BENCH_SHAPES (which corpora), BENCH_RUNS (10; quick 5),
# BENCH_WARMUP (2; quick 1), BENCH_JOBS (the --jobs values tried), BENCH_CPUS1 and BENCH_CPUS2
# (the cores of the one- and two-core cases: 0 and 0,1).
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: scripts/bench.sh BUILD_DIR" >&2; exit 2; }
build=$(realpath "$1")
vf=$build/src/cli/vaskor-find
corpus_tool=$build/bench/vaskor-corpus
bench_dir=$(realpath -m "${BENCH_DIR:-$build/bench-corpus}")
quick=${BENCH_QUICK:-0}
if [ "$quick" = 1 ]; then q_scale=0.1 q_runs=5 q_warmup=1; else q_scale=1 q_runs=10 q_warmup=2; fi
scale=${BENCH_SCALE:-$q_scale}
runs=${BENCH_RUNS:-$q_runs}
warmup=${BENCH_WARMUP:-$q_warmup}
shapes=${BENCH_SHAPES:-issue tiny huge deep flat files200k}
cpus1=${BENCH_CPUS1:-0}
cpus2=${BENCH_CPUS2:-0,1}
out=$build/bench-results

for tool in "$vf" "$corpus_tool"; do
    [ -x "$tool" ] || { echo "bench: $tool is missing; build first (make build)" >&2; exit 1; }
done
for tool in hyperfine rg find taskset jq /usr/bin/time; do
    command -v "$tool" > /dev/null || {
        echo "bench: $tool is not installed (scripts/install-deps.sh --bench)" >&2
        exit 1
    }
done

rm -rf "$out"
mkdir -p "$out/home/.config" "$out/lists"
# Every tool runs with an empty home: no vaskor.ini, no ripgrep config.
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config
unset RIPGREP_CONFIG_PATH

cores=$(nproc)
# The --jobs values a case tries on k cores: the usual counts up to twice the cores, and k.
jobs_for() {  # cores
    local k=$1 list=${BENCH_JOBS:-}
    if [ -z "$list" ]; then
        if [ "$quick" = 1 ]; then list="1 2 4 8 16"; else list="1 2 3 4 6 8 12 16"; fi
    fi
    local j picked=""
    for j in $list $k; do
        [ "$j" -le $((2 * k)) ] && [ "$j" -le 16 ] && [[ " $picked " != *" $j "* ]] && picked+="$j "
    done
    echo "$picked"
}
load1() { cut -d' ' -f1 /proc/loadavg; }

# --- the corpora ----------------------------------------------------------------------------
declare -A cdir=()
stamp() { sed -n "s/^$2=//p" "${cdir[$1]}/corpus.stamp"; }
for shape in $shapes; do
    cdir[$shape]=$bench_dir/$shape-$scale  # each scale kept apart: a quick run spoils no other
    "$corpus_tool" "${cdir[$shape]}" --shape "$shape" --scale "$scale"
done

# --- the cases ------------------------------------------------------------------------------
# A case: the corpus, its title, the vaskor-find options, the peer and its command line, the
# list every tool must report (a manifest or "none"), the target ratio to the peer, the cores
# it is pinned to ("" for all) and whether the default is compared with the best --jobs value
# ("threads") or the case is one thread ("one").
declare -a cases=()
declare -A c_shape=() c_title=() c_vf=() c_peer=() c_peercmd=() c_expect=() c_target=() \
    c_cpus=() c_kind=() c_root=()
add_case() {  # id shape title vaskor-options peer peer-command expect target cpus kind root
    cases+=("$1")
    c_shape[$1]=$2 c_title[$1]=$3 c_vf[$1]=$4 c_peer[$1]=$5 c_peercmd[$1]=$6 c_expect[$1]=$7
    c_target[$1]=$8 c_cpus[$1]=$9 c_kind[$1]=${10} c_root[$1]=${11}
}

VF="$vf --paths --max-files 0"
for shape in $shapes; do
    printf -v T '%q' "${cdir[$shape]}/tree"
    n=$(stamp "$shape" needle)
    a=$(stamp "$shape" absent)
    tree=${cdir[$shape]}/tree
    add_case "$shape/tree-i" "$shape" "tree -i" "--depth all -d $T -s $n '*.*'" rg \
        "rg -l -i --no-ignore $n $T" needle-ci.txt 0.65 "" threads "$tree"
    if [ "$shape" = issue ]; then
        add_case "$shape/tree-c" "$shape" "tree case-sensitive" "--depth all -d $T -s $n -c '*.*'" \
            rg "rg -l -s --no-ignore $n $T" needle-cs.txt 0.65 "" threads "$tree"
        add_case "$shape/tree-i-c-files" "$shape" "tree *.c -i" "--depth all -d $T -s $n '*.c'" \
            rg "rg -l -i --no-ignore -g '*.c' $n $T" needle-ci-c.txt 0.65 "" threads "$tree"
        add_case "$shape/absent" "$shape" "text that occurs nowhere" \
            "--depth all -d $T -s $a '*.*'" rg "rg -l -i --no-ignore $a $T" none 0.65 "" threads "$tree"
    fi
    add_case "$shape/one-thread" "$shape" "one thread (--jobs 1, rg -j1)" \
        "--jobs 1 --depth all -d $T -s $n '*.*'" rg-j1 "rg -j1 -l -i --no-ignore $n $T" \
        needle-ci.txt 0.60 "" one "$tree"
    add_case "$shape/one-core" "$shape" "one core (taskset -c $cpus1)" \
        "--depth all -d $T -s $n '*.*'" rg "rg -l -i --no-ignore $n $T" needle-ci.txt 0.60 \
        "$cpus1" threads "$tree"
    add_case "$shape/two-cores" "$shape" "two cores (taskset -c $cpus2)" \
        "--depth all -d $T -s $n '*.*'" rg "rg -l -i --no-ignore $n $T" needle-ci.txt 0.70 \
        "$cpus2" threads "$tree"
    if [ "$shape" = issue ]; then
        big=${cdir[$shape]}/$(stamp "$shape" big)
        printf -v HD '%q' "$(dirname "$big")"
        printf -v H '%q' "$big"
        hn=$(basename "$big")
        add_case "$shape/1gib-i" "$shape" "one 1 GiB file -i" "--depth none -d $HD -s $n $hn" rg \
            "rg -l -i $n $H" none 0.25 "" threads "$(dirname "$big")"
        add_case "$shape/1gib-c" "$shape" "one 1 GiB file case-sensitive" \
            "--depth none -d $HD -s $n -c $hn" rg "rg -l -s $n $H" none 0.25 "" threads \
            "$(dirname "$big")"
    fi
    # The huge shape's dozen files would time the programs' start, not a walk.
    [ "$shape" = huge ] && continue
    add_case "$shape/walk" "$shape" "walk without a text" "--depth all -d $T '*.*'" find \
        "find $T -type f -printf '%s %T@ %p\\n'" files.txt 0.50 "" threads "$tree"
done

# --- the same files from every tool ---------------------------------------------------------
# Paths are made relative to the searched directory and sorted, find's size and time columns
# dropped.
normalise() {  # root tool raw-output
    if [ "$2" = find ]; then cut -d' ' -f3- "$3"; else cat "$3"; fi | sed "s|^$1/||" | LC_ALL=C sort
}
failures=0
check_case() {  # case
    local c=$1 want=$out/lists/${1//\//.}.expected
    if [ "${c_expect[$c]}" = none ]; then : > "$want"; else
        cp "${cdir[${c_shape[$c]}]}/${c_expect[$c]}" "$want"; fi
    local t
    for t in vaskor "${c_peer[$c]}"; do
        local base=$out/lists/${c//\//.}.$t cmd rc=0
        cmd=${c_peercmd[$c]}
        [ "$t" = vaskor ] && cmd="$VF ${c_vf[$c]}"
        eval "$cmd" > "$base.raw" 2> "$base.err" || rc=$?
        normalise "${c_root[$c]}" "$t" "$base.raw" > "$base.txt"
        if [ $rc -gt 1 ]; then
            echo "FAIL $c $t: exit status $rc: $(head -c 300 "$base.err")"
            failures=$((failures + 1))
        elif ! cmp -s "$want" "$base.txt"; then
            echo "FAIL $c $t: $(wc -l < "$base.txt") files, expected $(wc -l < "$want")" \
                "(lists in $out/lists)"
            LC_ALL=C comm -3 "$want" "$base.txt" | head -5 |
                sed 's/^\t/    extra:   /; t; s/^/    missing: /' || true
            failures=$((failures + 1))
        fi
    done
}

# --- timing ---------------------------------------------------------------------------------
median_ms() { jq -r --arg n "$2" '.results[] | select(.command == $n) | .median * 1000' "$1"; }
ratio() {
    if [ -n "$1" ] && [ -n "$2" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi
}
hyper() {  # cpus json runs warmup (-n name command)...
    local cpus=$1 json=$2 r=$3 w=$4 pin=()
    shift 4
    [ -n "$cpus" ] && pin=(taskset -c "$cpus")
    "${pin[@]}" hyperfine -N --output=pipe -i --style none --warmup "$w" --runs "$r" \
        --export-json "$json" "$@" 2>> "$out/hyperfine-warnings.log" > /dev/null
}

# The same, round by round: each round runs every command once, in turn, so that a drift of the
# machine's speed (other tenants, the load's ebb and flow) falls on all of them alike; one run
# after another of each command let the default and a --jobs value that run the same threads
# differ by a fifth. Writes what hyperfine's export holds for median_ms: each command's
# median over the rounds after the warm-up ones.
hyper_rounds() {  # cpus json runs warmup (-n name command)...
    local cpus=$1 json=$2 r=$3 w=$4 round
    shift 4
    local times=$json.times
    : > "$times"
    for ((round = 1; round <= w + r; round++)); do
        hyper "$cpus" "$json.round" 1 0 "$@"
        [ "$round" -gt "$w" ] &&
            jq -r '.results[] | "\(.command) \(.times[0])"' "$json.round" >> "$times"
    done
    jq -R -s 'split("\n") | map(select(length > 0) | split(" ") | {c: .[0], t: (.[1] | tonumber)})
        | group_by(.c) | map({command: .[0].c, times: (map(.t) | sort)})
        | map(. + {median: (.times | if length % 2 == 1 then .[length / 2 | floor]
                                      else (.[length / 2 - 1] + .[length / 2]) / 2 end)})
        | {results: .}' "$times" > "$json"
    rm -f "$json.round" "$times"
}

# Times a case: the --jobs values first three runs each, then the default, the two best of them
# and the peer with the full runs, round by round. Leaves a line of figures in $out/rows.
time_case() {  # case
    local c=$1 f=$out/${1//\//.} cpus=${c_cpus[$c]} k=$cores
    [ -n "$cpus" ] && k=$(taskset -c "$cpus" nproc)
    local start_load
    start_load=$(load1)
    local args=(-n default "$VF ${c_vf[$c]}")
    local best=""
    if [ "${c_kind[$c]}" = threads ]; then
        local screen=() j
        for j in $(jobs_for "$k"); do screen+=(-n "j$j" "$VF --jobs $j ${c_vf[$c]}"); done
        hyper "$cpus" "$f.screen.json" 3 1 "${screen[@]}"
        best=$(jq -r '.results | sort_by(.median) | .[0:2] | map(.command) | join(" ")' \
            "$f.screen.json")
        for j in $best; do args+=(-n "$j" "$VF --jobs ${j#j} ${c_vf[$c]}"); done
    fi
    args+=(-n "${c_peer[$c]}" "${c_peercmd[$c]}")
    hyper_rounds "$cpus" "$f.json" "$runs" "$warmup" "${args[@]}"
    local d p bj="" bm=""
    d=$(median_ms "$f.json" default)
    p=$(median_ms "$f.json" "${c_peer[$c]}")
    for j in $best; do
        local m
        m=$(median_ms "$f.json" "$j")
        if [ -z "$bm" ] || awk -v a="$m" -v b="$bm" 'BEGIN { exit !(a < b) }'; then bm=$m bj=$j; fi
    done
    echo "$c|$d|${bj#j}|$bm|$p|$start_load|$(load1)" >> "$out/rows"
    printf '%-24s default %8.1f ms  best %s  %s %8.1f ms\n' "$c" "$d" \
        "${bj:+--jobs ${bj#j} $(printf '%.1f' "$bm") ms}" "${c_peer[$c]}" "$p"
}

# --- peak memory ----------------------------------------------------------------------------
peak_kb() {  # command: the median of three runs' peak resident memory, in kB
    local f=$out/peak.run i
    for i in 1 2 3; do
        eval "/usr/bin/time -o $f -f %M $1" > /dev/null 2>&1 || true
        tail -1 "$f"  # time writes a line of its own before when the status is not 0
    done | sort -n | sed -n 2p
}

# --- the run --------------------------------------------------------------------------------
avail_kb=$(awk '/MemAvailable/ { print $2 }' /proc/meminfo)
echo "machine: $cores cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)," \
    "$((avail_kb / 1024)) MiB available; load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v l="$(load1)" 'BEGIN { exit !(l > 1) }' &&
    echo "bench: warning: load average $(load1): other work on this machine skews the times"
start=$(date +%s)
start_loads=$(cut -d' ' -f1-3 /proc/loadavg)
: > "$out/rows"
warmed=""
for c in "${cases[@]}"; do
    s=${c_shape[$c]}
    if [ "$warmed" != "$s" ]; then
        echo "== $s: $(stamp "$s" about)"
        find "${cdir[$s]}" -type f -print0 | xargs -0 cat > /dev/null
        warmed=$s
    fi
    check_case "$c"
    time_case "$c"
done
[ $failures -eq 0 ] && echo "PASS: every tool reports the expected files in every case" ||
    echo "FAIL: $failures tool/case lists differ from the corpus manifests"

peaks=""
if [[ " $shapes " == *" issue "* ]]; then
    for c in issue/tree-i issue/1gib-i; do
        peaks+="$c|$(peak_kb "$VF ${c_vf[$c]}")|$(peak_kb "${c_peercmd[$c]}")"$'\n'
    done
fi
window=$build/bench/window-bench
if [ -x "$window" ]; then
    echo "== the main window's figures (offscreen)"
    "$window" 2> "$out/window.err" | tee "$out/window.txt" ||
        echo "bench: $window failed (see $out/window.err)"
fi
review=$build/bench/review-bench
if [ -x "$review" ]; then
    echo "== Replace All Files: review, journal and Undo over 10,000 files"
    (cd "$build" && "$review") 2> "$out/review.err" | tee "$out/review.txt" ||
        echo "bench: $review failed (see $out/review.err)"
fi
review_window=$build/bench/review-window-bench
if [ -x "$review_window" ]; then
    echo "== the review window over the same files (offscreen)"
    (cd "$build" && "$review_window") 2>> "$out/review.err" | tee -a "$out/review.txt" ||
        echo "bench: $review_window failed (see $out/review.err)"
fi

verdict() {  # ratio bound
    if [ -z "$1" ]; then echo "not measured"
    elif awk -v r="$1" -v m="$2" 'BEGIN { exit !(r <= m) }'; then echo met
    else echo MISSED; fi
}
{
    echo "## vaskor-find against rg and find"
    echo
    echo "$cores cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1); corpus scale" \
        "$scale; medians of $runs runs after $warmup warm-up runs (hyperfine -N); the best" \
        "--jobs value of $(jobs_for "$cores" | xargs | tr ' ' ',') (on k cores those up to 2k)," \
        "chosen from 3 runs each, then timed with the others, each round running every command" \
        "once in turn; load average at the start" \
        "$start_loads, at the end $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes);" \
        "$(( $(date +%s) - start )) s"
    echo
    echo "| corpus | files | bytes | median | p90 | p99 | largest | depth | about |"
    echo "|---|---:|---:|---:|---:|---:|---:|---|---|"
    for s in $shapes; do
        echo "| $s | $(stamp "$s" files) | $(stamp "$s" bytes) | $(stamp "$s" median_bytes) |" \
            "$(stamp "$s" p90_bytes) | $(stamp "$s" p99_bytes) | $(stamp "$s" max_bytes) |" \
            "$(stamp "$s" depth_p5)-$(stamp "$s" depth_p95) | $(stamp "$s" about) |"
    done
    echo
    echo "| corpus | case | default ms | best --jobs ms | default / best | peer | peer ms |" \
        "default / peer | target | met | load |"
    echo "|---|---|---:|---:|---:|---|---:|---:|---:|---|---|"
    missed=0
    while IFS='|' read -r c d bj bm p l0 l1; do
        r=$(ratio "$d" "$p")
        v=$(verdict "$r" "${c_target[$c]}")
        best="—" rb="—" vb=""
        if [ -n "$bj" ]; then
            best="$(printf '%.1f' "$bm") (--jobs $bj)"
            rb=$(ratio "$d" "$bm")
            vb=$(verdict "$rb" 1.10)
            [ "$vb" = met ] || missed=$((missed + 1))
            vb="; default ≤ 1.10 × best: $vb"
        fi
        [ "$v" = met ] || missed=$((missed + 1))
        echo "| ${c_shape[$c]} | ${c_title[$c]} | $(printf '%.1f' "$d") | $best | $rb |" \
            "${c_peer[$c]} | $(printf '%.1f' "$p") | $r | ${c_target[$c]} | $v$vb | $l0 → $l1 |"
    done < "$out/rows"
    echo
    echo "Targets missed: $missed (every ratio to the peer at most its target; the default" \
        "within 10 % of the best --jobs value)."
    if [ -n "$peaks" ]; then
        echo
        echo "### Peak resident memory (kB, /usr/bin/time, median of 3 runs, all cores)"
        echo
        echo "| case | vaskor | rg | vaskor / rg | at most |"
        echo "|---|---:|---:|---:|---:|"
        while IFS='|' read -r c a b; do
            [ -n "$c" ] || continue
            r=$(ratio "$a" "$b")
            echo "| $c | $a | $b | $r | 1.50: $(verdict "$r" 1.50) |"
        done <<< "$peaks"
    fi
    if [ -s "$out/window.txt" ]; then
        echo
        echo "### The main window (offscreen, bench/window-bench)"
        echo
        sed 's/^/    /' "$out/window.txt"
    fi
    if [ -s "$out/review.txt" ]; then
        echo
        echo "### Replace All Files: review, journal and Undo (bench/review-bench)"
        echo
        sed 's/^/    /' "$out/review.txt"
    fi
} > "$out/summary.md"
echo
cat "$out/summary.md"
echo
echo "hyperfine exports and the file lists: $out"
