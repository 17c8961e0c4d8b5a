#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for the given number of seconds, all at once (one process
# each); fails when one finds a crash. Prints each one's executions at the end.
# Usage: scripts/run-fuzzers.sh BUILD SECONDS
set -euo pipefail

build=${1:?usage: run-fuzzers.sh BUILD SECONDS}
seconds=${2:?usage: run-fuzzers.sh BUILD SECONDS}
fuzzers=("$build"/fuzz/*_fuzz)
[ -x "${fuzzers[0]}" ] || { echo "no fuzzers in $build/fuzz" >&2; exit 1; }

declare -A pids=()
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name for ${seconds}s"
  # The targets' own output (the command line's usage errors) is dropped; libFuzzer keeps its
  # reports.
  "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=30 -close_fd_mask=3 \
      -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" 2>"$build/$name.log" &
  pids[$name]=$!
done

status=0
for name in "${!pids[@]}"; do
  if wait "${pids[$name]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name.log")
    echo "== $name clean: ${runs:-?} runs"
  else
    tail -n 40 "$build/$name.log" >&2
    echo "== $name FAILED (log: $build/$name.log, inputs: $build/fuzz-artifacts/$name/)" >&2
    status=1
  fi
done
exit $status
