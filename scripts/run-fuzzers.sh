#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for the given number of seconds each; fails when one finds
# a crash. Usage: scripts/run-fuzzers.sh BUILD SECONDS
set -euo pipefail

build=${1:?usage: run-fuzzers.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD SECONDS}
fuzzers=("$build"/fuzz/*_fuzz)
[ -x "${fuzzers[0]}" ] || { echo "no fuzzers in $build/fuzz" >&2; exit 1; }

status=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
       -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" 2>"$build/$name.log"; then
    tail -n 40 "$build/$name.log" >&2
    echo "== $name FAILED (log: $build/$name.log, inputs: $artifacts)" >&2
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$build/$name.log" || true
    echo "== $name clean"
  fi
done
exit $status
