#!/usr/bin/env bash
# Times vaskor-find against ripgrep, ugrep, GNU grep, ag and find on the generated corpus:
# checks first that every tool reports the same files, then runs hyperfine case by case (all
# cores, then pinned to one and to two cores) and prints each case's medians and the ratio
# vaskor-find / rg, the peak memory of vaskor-find and rg, and the main window's figures
# (BUILD_DIR/bench/window-bench, when it was built). Usage: scripts/bench.sh BUILD_DIR
# Environment: BENCH_DIR (corpus cache, default BUILD_DIR/bench-corpus), BENCH_SCALE (1 is
# about 1 GB; 0.05 for a quick run), BENCH_RUNS (10), BENCH_WARMUP (2), BENCH_PINNED (1: also
# pinned to 1 and 2 cores; 0: not).
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: scripts/bench.sh BUILD_DIR" >&2; exit 2; }
build=$(realpath "$1")
vf=$build/src/cli/vaskor-find
corpus_tool=$build/bench/vaskor-corpus
bench_dir=$(realpath -m "${BENCH_DIR:-$build/bench-corpus}")
scale=${BENCH_SCALE:-1}
runs=${BENCH_RUNS:-10}
warmup=${BENCH_WARMUP:-2}
pinned=${BENCH_PINNED:-1}
out=$build/bench-results

for tool in "$vf" "$corpus_tool"; do
    [ -x "$tool" ] || { echo "bench: $tool is missing; build first (make build)" >&2; exit 1; }
done
for tool in hyperfine rg ugrep grep ag find taskset jq /usr/bin/time; do
    command -v "$tool" > /dev/null || {
        echo "bench: $tool is not installed (scripts/install-deps.sh --bench)" >&2
        exit 1
    }
done

"$corpus_tool" "$bench_dir" --scale "$scale"
stamp() { sed -n "s/^$1=//p" "$bench_dir/corpus.stamp"; }
needle=$(stamp needle)
absent=$(stamp absent)
tree=$bench_dir/$(stamp tree)
huge=$bench_dir/$(stamp big)
huge_dir=$(dirname "$huge")
huge_name=$(basename "$huge")

rm -rf "$out"
mkdir -p "$out/home/.config" "$out/lists"
# Every tool runs with an empty home: no vaskor.ini, no ~/.agignore, no ripgrep config.
export HOME=$out/home XDG_CONFIG_HOME=$out/home/.config
unset RIPGREP_CONFIG_PATH GREP_OPTIONS GREP_COLORS GREP_COLOR

has_jobs=0
help_text=$("$vf" --help 2>&1 || true)
[[ $help_text == *--jobs* ]] && has_jobs=1

printf -v T '%q' "$tree"
printf -v H '%q' "$huge"
printf -v HD '%q' "$huge_dir"
VF="$vf --paths --max-files 0"

# A case: its name, its expected list (a manifest or "none") and its tools, each with the
# command line that hyperfine runs (split as a shell would, no shell started).
declare -a cases=()
declare -A expect=() tools=() cmd=()
add_case() { cases+=("$1"); expect[$1]=$2; tools[$1]=""; }
add() {
    if [[ $2 == vaskor-j* && $has_jobs -eq 0 ]]; then return; fi
    tools[$1]+="$2 "
    cmd[$1|$2]=$3
}

content_case() {  # name manifest vaskor-options rg-options grep-options ag-options text
    local n=$1 v=$3 r=$4 g=$5 a=$6 s=$7
    add_case "$n" "$2"
    add "$n" vaskor "$VF --depth all -d $T -s $s $v"
    add "$n" vaskor-j1 "$VF --jobs 1 --depth all -d $T -s $s $v"
    add "$n" rg "rg -l --no-ignore $r $s $T"
    add "$n" rg-j1 "rg -j1 -l --no-ignore $r $s $T"
    add "$n" ugrep "ugrep -rl $g $s $T"
    add "$n" grep "grep -rl $g $s $T"
    add "$n" ag "ag -l $a $s $T"
}
content_case needle-i needle-ci.txt "'*.*'" "-i" "-i" "-i" "$needle"
content_case needle-c needle-cs.txt "-c '*.*'" "-s" "" "-s" "$needle"
content_case needle-i-cfiles needle-ci-c.txt "'*.c'" "-i -g '*.c'" "-i --include='*.c'" \
    "-i -G '\\.c\$'" "$needle"
content_case absent-i none "'*.*'" "-i" "-i" "-i" "$absent"

for c in i c; do
    n=huge-$c
    add_case "$n" none
    vo=""; ro="-i"; go="-i"; ao="-i"
    [ $c = c ] && { vo="-c"; ro="-s"; go=""; ao="-s"; }
    add "$n" vaskor "$VF --depth none -d $HD -s $needle $vo $huge_name"
    add "$n" rg "rg -l $ro $needle $H"
    add "$n" ugrep "ugrep -l $go $needle $H"
    add "$n" grep "grep -l $go $needle $H"
    add "$n" ag "ag -l $ao $needle $H"
done

add_case walk files.txt
add walk vaskor "$VF --depth all -d $T '*.*'"
add walk find "find $T -type f -printf '%s %T@ %p\\n'"
add walk rg "rg --files --no-ignore $T"

# The tool whose time each case's ratio compares against.
ref_of() { [ "$1" = walk ] && echo find || echo rg; }

# --- the same files from every tool -----------------------------------------------------------
# Paths are made relative to the searched directory and sorted, find's size and time columns
# dropped; the reference is the generator's manifest.
normalise() {  # case tool raw-output
    local prefix=$tree/
    [[ $1 == huge-* ]] && prefix=$huge_dir/
    if [ "$2" = find ]; then cut -d' ' -f3- "$3"; else cat "$3"; fi |
        sed "s|^$prefix||" | LC_ALL=C sort
}

check_sets() {
    local failures=0
    for c in "${cases[@]}"; do
        local want=$out/lists/$c.expected
        if [ "${expect[$c]}" = none ]; then : > "$want"; else cp "$bench_dir/${expect[$c]}" "$want"; fi
        for t in ${tools[$c]}; do
            local raw=$out/lists/$c.$t.raw got=$out/lists/$c.$t.txt rc=0
            eval "${cmd[$c|$t]}" > "$raw" 2> "$out/lists/$c.$t.err" || rc=$?
            normalise "$c" "$t" "$raw" > "$got"
            if [ $rc -gt 1 ]; then
                echo "FAIL $c $t: exit status $rc: $(head -c 300 "$out/lists/$c.$t.err")"
                failures=$((failures + 1))
            elif ! cmp -s "$want" "$got"; then
                local missing extra
                missing=$(LC_ALL=C comm -23 "$want" "$got" | wc -l)
                extra=$(LC_ALL=C comm -13 "$want" "$got" | wc -l)
                echo "FAIL $c $t: $(wc -l < "$got") files, $missing missing, $extra extra" \
                    "(expected $(wc -l < "$want"); lists in $out/lists)"
                LC_ALL=C comm -3 "$want" "$got" | head -5 |
                    sed 's/^\t/    extra:   /; t; s/^/    missing: /' || true
                failures=$((failures + 1))
            fi
        done
        echo "checked $c: ${tools[$c]}"
    done
    [ $failures -eq 0 ] && echo "PASS: every tool reports the expected files in every case" ||
        echo "FAIL: $failures tool/case lists differ from the corpus manifest (timing goes on)"
}

# --- timing -------------------------------------------------------------------------------
time_case() {  # group case tool-list [taskset cpus]
    local g=$1 c=$2 list=$3 cpus=${4:-} args=()
    for t in $list; do args+=(-n "$t" "${cmd[$c|$t]}"); done
    local pin=()
    [ -n "$cpus" ] && pin=(taskset -c "$cpus")
    local file=$out/$g.$c
    echo "== $g: $c"
    "${pin[@]}" hyperfine -N --output=pipe -i --style basic --warmup "$warmup" --runs "$runs" \
        --export-json "$file.json" --export-markdown "$file.md" "${args[@]}" \
        2>> "$out/hyperfine-warnings.log" | grep -E '^(Benchmark|  Time)' || true
}

median_ms() { jq -r --arg n "$2" '.results[] | select(.command == $n) | .median * 1000' "$1"; }

# One markdown table for a group: a row per case, a column per tool, then the ratios.
table() {  # group title
    local g=$1 cols=() c t
    for c in "${cases[@]}"; do
        [ -f "$out/$g.$c.json" ] || continue
        for t in ${tools[$c]}; do [[ " ${cols[*]-} " == *" $t "* ]] || cols+=("$t"); done
    done
    [ ${#cols[@]} -gt 0 ] || return 0
    echo
    echo "### $2 (median ms)"
    echo
    local head="| case |" rule="|---|"
    for t in "${cols[@]}"; do head+=" $t |"; rule+="---:|"; done
    local jcol=""
    for t in "${cols[@]}"; do [[ $t == vaskor-j* ]] && jcol=$t; done
    head+=" vaskor / ref |"; rule+="---:|"
    [ -n "$jcol" ] && { head+=" $jcol / rg-${jcol#vaskor-} |"; rule+="---:|"; }
    echo "$head"; echo "$rule"
    for c in "${cases[@]}"; do
        local f=$out/$g.$c.json
        [ -f "$f" ] || continue
        declare -A m=()
        local row="| $c |"
        for t in "${cols[@]}"; do
            m[$t]=$(median_ms "$f" "$t")
            if [ -n "${m[$t]}" ]; then row+=" $(printf '%.1f' "${m[$t]}") |"; else row+=" |"; fi
        done
        local ref
        ref=$(ref_of "$c")
        row+=" $(ratio "${m[vaskor]-}" "${m[$ref]-}") ($ref) |"
        [ -n "$jcol" ] && row+=" $(ratio "${m[$jcol]-}" "${m[rg-${jcol#vaskor-}]-}") |"
        echo "$row"
        unset m
    done
}
ratio() { if [ -n "$1" ] && [ -n "$2" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi; }

# --- peak memory -----------------------------------------------------------------------------
peak_kb() {  # case tool: the median of three runs' peak resident memory, in kB
    local c=$1 t=$2 f=$out/peak.$c.$t i
    : > "$f"
    for i in 1 2 3; do
        eval "/usr/bin/time -o $f.run -f %M ${cmd[$c|$t]}" > /dev/null 2>&1 || true
        tail -1 "$f.run" >> "$f"  # time writes a line of its own before when the status is not 0
    done
    sort -n "$f" | sed -n 2p
}
peak_cases="needle-i huge-i"
measure_peaks() {
    for c in $peak_cases; do
        for t in vaskor rg; do peak_kb "$c" "$t" > "$out/peak.$c.$t.median"; done
    done
}
peak_table() {
    echo
    echo "### Peak resident memory (kB, /usr/bin/time, median of 3 runs, all cores)"
    echo
    echo "| case | vaskor | rg | vaskor / rg |"
    echo "|---|---:|---:|---:|"
    local c a b
    for c in $peak_cases; do
        a=$(cat "$out/peak.$c.vaskor.median"); b=$(cat "$out/peak.$c.rg.median")
        echo "| $c | $a | $b | $(ratio "$a" "$b") |"
    done
}

# The issue's targets, each as the ratio of two figures it bounds.
verdict() {  # label what a b bound: "- label: what = a/b (at most bound): met" or MISSED
    [ -n "$3" ] && [ -n "$4" ] || { echo "- $1: not measured"; return 0; }
    local r
    r=$(ratio "$3" "$4")
    if awk -v r="$r" -v m="$5" 'BEGIN { exit !(r <= m) }'; then
        echo "- $1: $2 = $r (at most $5): met"
    else
        echo "- $1: $2 = $r (at most $5): MISSED"
    fi
}
target() {  # label group case tool ref bound: medians of a timed case
    local f=$out/$2.$3.json
    [ -f "$f" ] || { echo "- $1: not measured"; return 0; }
    verdict "$1" "$4 / $5" "$(median_ms "$f" "$4")" "$(median_ms "$f" "$5")" "$6"
}
peak_target() {  # label case bound: peak memory
    verdict "$1" "vaskor / rg" "$(cat "$out/peak.$2.vaskor.median" 2>/dev/null)" \
        "$(cat "$out/peak.$2.rg.median" 2>/dev/null)" "$3"
}
targets() {
    echo
    echo "### Targets (needle, case-insensitive unless said)"
    echo
    target "one thread (--jobs 1, -j1), not pinned" all needle-i vaskor-j1 rg-j1 0.60
    target "one thread on one core (taskset -c 0)" pin1 needle-i vaskor-j1 rg-j1 0.60
    target "two cores (taskset -c 0,1), default threads" pin2 needle-i vaskor rg 0.70
    target "two cores (taskset -c 0,1), --jobs 2, -j2" pin2 needle-i vaskor-j2 rg-j2 0.70
    target "all cores" all needle-i vaskor rg 0.70
    target "the huge file, case-insensitive, 2 x rg's throughput" all huge-i vaskor rg 0.50
    target "the huge file, case-sensitive, 2 x rg's throughput" all huge-c vaskor rg 0.50
    target "the walk with an empty text, 0.6 x find's time" all walk vaskor find 0.60
    peak_target "peak memory on the tree, 1.5 x rg's" needle-i 1.50
    [ -s "$out/window.txt" ] && grep ' aim ' "$out/window.txt" | sed 's/^/- /'
    [ -s "$out/review.txt" ] && grep ' aim ' "$out/review.txt" | sed 's/^/- /' 
    return 0
}

# --- the run -------------------------------------------------------------------------------
cores=$(nproc)
tree_bytes=$(stamp bytes)
huge_bytes=$(stamp big_bytes)
need_kb=$(((tree_bytes + huge_bytes) / 1024 * 3 / 2))
avail_kb=$(awk '/MemAvailable/ { print $2 }' /proc/meminfo)
[ "$avail_kb" -gt "$need_kb" ] ||
    echo "bench: warning: ${avail_kb} kB available, the corpus needs about ${need_kb} kB to stay cached"
echo "machine: $cores cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)," \
    "$((avail_kb / 1024)) MiB available; locale ${LC_ALL:-${LANG:-POSIX}}"
echo "corpus: $(stamp files) files, $(stamp dirs) dirs, $tree_bytes bytes; $huge $huge_bytes bytes"
load=$(cut -d' ' -f1 /proc/loadavg)
awk -v l="$load" 'BEGIN { exit !(l > 1) }' &&
    echo "bench: warning: load average $load: other work on this machine skews the times"
[ $has_jobs -eq 1 ] || echo "note: vaskor-find has no --jobs option; its one-thread cases are skipped"

echo "warming the page cache"
find "$tree" -type f -print0 | xargs -0 cat > /dev/null
cat "$huge" > /dev/null

check_sets

for c in "${cases[@]}"; do time_case all "$c" "${tools[$c]}"; done
if [ "$pinned" = 1 ]; then
    for k in 1 2; do
        [ "$k" -le "$cores" ] || continue
        cpus=0; [ "$k" = 2 ] && cpus=0,1
        for c in needle-i needle-c needle-i-cfiles absent-i; do
            list="vaskor rg ugrep"
            [ $has_jobs -eq 1 ] && {
                list="vaskor vaskor-j$k rg rg-j$k ugrep"
                cmd[$c|vaskor-j$k]=${cmd[$c|vaskor-j1]/--jobs 1/--jobs $k}
                cmd[$c|rg-j$k]=${cmd[$c|rg-j1]/-j1/-j$k}
            }
            time_case "pin$k" "$c" "$list" "$cpus"
        done
    done
fi

measure_peaks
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

end_load=$(cut -d' ' -f1-3 /proc/loadavg)
{
    echo "## vaskor-find against its peers"
    echo
    echo "$cores cores; corpus scale $scale: $(stamp files) files, $tree_bytes bytes;" \
        "huge file $huge_bytes bytes; $runs runs after $warmup warm-up runs, hyperfine --output=pipe;" \
        "load average at the start $load, at the end $end_load (1, 5, 15 minutes)"
    table all "All cores"
    for k in 1 2; do
        [ -f "$out/pin$k.needle-i.json" ] || continue
        for c in needle-i needle-c needle-i-cfiles absent-i; do
            tools[$c]="vaskor vaskor-j$k rg rg-j$k ugrep"
        done
        table "pin$k" "Pinned to $k core(s) (taskset)"
    done
    echo
    for c in i c; do
        echo "Huge file throughput (GB/s, case-$([ $c = i ] && echo in)sensitive): vaskor-find" \
            "$(awk -v b="$huge_bytes" -v t="$(median_ms "$out/all.huge-$c.json" vaskor)" 'BEGIN { printf "%.2f", b / t / 1e6 }')," \
            "rg $(awk -v b="$huge_bytes" -v t="$(median_ms "$out/all.huge-$c.json" rg)" 'BEGIN { printf "%.2f", b / t / 1e6 }')"
    done
    peak_table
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
    targets
} > "$out/summary.md"
echo
cat "$out/summary.md"
echo
echo "hyperfine exports and the file lists: $out"
