#!/usr/bin/env bash
# Whole-program comparison: the program, the floor (the same out.txt bytes,
# one write(2) per row and nothing else) and a plain implementation (the same
# arithmetic with std::ofstream and snprintf, a flush per row), run in turn in
# the same round on the same in.txt and answers, RUNS rounds (default 5) with
# the order rotated each round. Each run's wall time and CPU time (user +
# system of that process alone, from wait4) are taken by
# benchmarks/timed_run; the ratios are taken within each round and their
# medians reported, in CPU time (the goal's measure) and in wall time; then
# peak memory and the Google Benchmark figures of the parts. Builds everything
# itself in build-bench/ (Release).
#
# Usage: scripts/bench.sh [steps...] (default 0.1 0.01)
# BASELINE=path/to/another/fuelsweep adds that program to every round, to
# compare a change with the program before it side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
baseline=${BASELINE:-}
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(0.1 0.01)
if [ -n "$baseline" ]; then
  baseline=$(cd "$(dirname "$baseline")" && pwd)/$(basename "$baseline")
fi

scripts/install-deps.sh cmake g++ make libboost-dev libbenchmark-dev
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUELSWEEP_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
bin=$(cd "$build" && pwd)
work="$bin/bench-run"

# Runs one contestant in its own folder and appends the line "wall-us cpu-us
# peak-KiB" of that run to $work/$name.figures. The program, the plain one
# and the baseline read the answers from standard input.
run() {
  local name=$1 folder="$work/$1"
  shift
  rm -f "$folder/out.txt"
  (cd "$folder" && "$bin/benchmarks/timed_run" "$work/$name.figures" "$@" <"$work/answers" >/dev/null)
  if [ "$name" != floor-prepare ] && ! cmp -s "$folder/out.txt" "$work/expected.txt"; then
    echo "$name wrote another out.txt than the program's first run" >&2
    exit 1
  fi
}

# The report of one step from the figures of all rounds, one line per round
# in each file: program, floor, floor-prepare, plain and, if given, baseline.
report_step() {
  local step=$1 rows=$2
  local files=("$work/program.figures" "$work/floor.figures" "$work/floor-prepare.figures" "$work/plain.figures")
  [ -n "$baseline" ] && files+=("$work/baseline.figures")
  paste -d ' ' "${files[@]}" | awk -v step="$step" -v rows="$rows" -v baseline="$baseline" '
    function median(values, n,   i, j, v, sorted) {
      for (i = 1; i <= n; i++) sorted[i] = values[i]
      for (i = 2; i <= n; i++) {
        v = sorted[i]
        for (j = i - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]
        sorted[j + 1] = v
      }
      return (n % 2) ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    }
    function lowest(values, n,   i, m) { m = values[1]; for (i = 2; i <= n; i++) if (values[i] < m) m = values[i]; return m }
    function highest(values, n,   i, m) { m = values[1]; for (i = 2; i <= n; i++) if (values[i] > m) m = values[i]; return m }
    {
      n = NR
      # Columns: wall us, CPU us, peak KiB of each contestant in turn.
      pw[n] = $1; pc[n] = $2; pm[n] = $3
      fw[n] = $4; fc[n] = $5
      rw[n] = $7; rc[n] = $8
      lw[n] = $10; lc[n] = $11; lm[n] = $12
      if (baseline != "") { bw[n] = $13; bc[n] = $14 }
      nw[n] = fw[n] - rw[n]; nc[n] = fc[n] - rc[n]
      # The ratios of this round.
      writesCpu[n] = pc[n] / nc[n]; writesWall[n] = pw[n] / nw[n]
      asRunCpu[n] = pc[n] / fc[n]; asRunWall[n] = pw[n] / fw[n]
      plainCpu[n] = lc[n] / pc[n]; plainWall[n] = lw[n] / pw[n]
      if (baseline != "") { baseCpu[n] = bc[n] / pc[n]; baseWall[n] = bw[n] / pw[n] }
    }
    END {
      printf "step %s, %d rows, %d rounds; medians over the rounds, each process on its own:\n", step, rows, n
      printf "  %-40s %9s %9s %9s\n", "", "CPU s", "wall s", "us/row"
      printf "  %-40s %9.3f %9.3f %9.3f\n", "program", median(pc, n) / 1e6, median(pw, n) / 1e6, median(pw, n) / rows
      printf "  %-40s %9.3f %9.3f %9.3f\n", "floor, as run", median(fc, n) / 1e6, median(fw, n) / 1e6, median(fw, n) / rows
      printf "  %-40s %9.3f %9.3f\n", "floor, reading its rows only", median(rc, n) / 1e6, median(rw, n) / 1e6
      printf "  %-40s %9.3f %9.3f %9.3f\n", "floor, writes only (as run - reading)", median(nc, n) / 1e6, median(nw, n) / 1e6, median(nw, n) / rows
      printf "  %-40s %9.3f %9.3f %9.3f\n", "plain implementation", median(lc, n) / 1e6, median(lw, n) / 1e6, median(lw, n) / rows
      if (baseline != "") printf "  %-40s %9.3f %9.3f %9.3f\n", "baseline", median(bc, n) / 1e6, median(bw, n) / 1e6, median(bw, n) / rows
      printf "  ratios within each round, medians (lowest to highest):\n"
      printf "  %-33s CPU %6.3f (%5.3f to %5.3f)  wall %6.3f   goal in CPU time: at most 1.03, aim 1.02\n", "program / floor, writes only", median(writesCpu, n), lowest(writesCpu, n), highest(writesCpu, n), median(writesWall, n)
      printf "  %-33s CPU %6.3f (%5.3f to %5.3f)  wall %6.3f\n", "program / floor, as run", median(asRunCpu, n), lowest(asRunCpu, n), highest(asRunCpu, n), median(asRunWall, n)
      printf "  %-33s CPU %6.3f (%5.3f to %5.3f)  wall %6.3f   goal: above 1\n", "plain / program", median(plainCpu, n), lowest(plainCpu, n), highest(plainCpu, n), median(plainWall, n)
      if (baseline != "") printf "  %-33s CPU %6.3f (%5.3f to %5.3f)  wall %6.3f\n", "baseline / program", median(baseCpu, n), lowest(baseCpu, n), highest(baseCpu, n), median(baseWall, n)
      printf "  peak memory: program %d KiB, plain %d KiB (largest of the rounds)\n", highest(pm, n), highest(lm, n)
      if (baseline != "") printf "  baseline: %s\n", baseline
    }'
}

report=()
for step in "${steps[@]}"; do
  rm -rf "$work"
  contestants=(program floor floor-prepare plain)
  [ -n "$baseline" ] && contestants+=(baseline)
  for name in "${contestants[@]}"; do
    mkdir -p "$work/$name"
    cp examples/in.txt "$work/$name/in.txt"
  done
  printf '%s\n' -32768 32767 "$step" >"$work/answers"
  # The expected table: the program's own, once, outside the timing.
  (cd "$work/program" && "$bin/fuelsweep" <"$work/answers" >/dev/null)
  mv "$work/program/out.txt" "$work/expected.txt"
  rows=$(wc -l <"$work/expected.txt")
  echo "step $step: $rows rows, $(wc -c <"$work/expected.txt") bytes; $runs rounds" >&2

  for ((round = 0; round < runs; round++)); do
    for ((i = 0; i < ${#contestants[@]}; i++)); do
      case ${contestants[(i + round) % ${#contestants[@]}]} in
        program) run program "$bin/fuelsweep" ;;
        floor) run floor "$bin/benchmarks/floor_writer" "$work/expected.txt" ;;
        floor-prepare) run floor-prepare "$bin/benchmarks/floor_writer" "$work/expected.txt" --prepare-only ;;
        plain) run plain "$bin/benchmarks/plain_sweep" ;;
        baseline) run baseline "$baseline" ;;
      esac
    done
    echo "  round $((round + 1)) done" >&2
  done
  report+=("$(report_step "$step" "$rows")")
done

echo
echo "Parts (Google Benchmark, sample in.txt, -32768 to 32767 by 0.1):"
"$bin/benchmarks/part_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^(Benchmark|BM_.*_median)'
echo
printf '%s\n\n' "${report[@]}"
