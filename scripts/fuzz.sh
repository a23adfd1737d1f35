#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the "fuzz" preset, in build-fuzz/) and runs
# each one for the given number of seconds (30 by default) with ASan and UBSan.
# The seeds of fuzz/corpus/ stay as they are; what the fuzzer learns goes to
# build-fuzz/corpus/, and an input that fails is kept in build-fuzz/findings/.
# FUELSWEEP_WARNINGS_AS_ERRORS=ON in the environment: warnings fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
# Absolute paths: the dialogue harness works in a folder of its own.
root=$(pwd)
seconds=${1:-30}
cmake --preset fuzz -DFUELSWEEP_WARNINGS_AS_ERRORS="${FUELSWEEP_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

mkdir -p build-fuzz/findings
for harness in refuel_file dialogue number_text sweep answer dispenser_file journal_history extended_steps; do
  mkdir -p "build-fuzz/corpus/$harness"
  log="build-fuzz/$harness.log"
  # Through a pipe, not straight into a file: the dialogue harness limits the
  # size of the files it writes during a run.
  if ! "build-fuzz/fuzz/${harness}_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$root/build-fuzz/findings/" "$root/build-fuzz/corpus/$harness" "$root/fuzz/corpus/$harness" 2>&1 | cat >"$log"; then
    tail -n 60 "$log"
    echo "fuzzing $harness found a failing input: see build-fuzz/findings/" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$harness: $runs executions in $seconds s, no failure"
done
