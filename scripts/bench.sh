#!/usr/bin/env bash
# Whole-program comparison: the program, the floor (the same out.txt bytes,
# one write(2) per row and nothing else) and a plain implementation (the same
# arithmetic with std::ofstream and snprintf, a flush per row), run in turn in
# the same round on the same in.txt and answers, RUNS rounds (default 5) with
# the order rotated each round; then medians, ratios and peak memory, and the
# Google Benchmark figures of the parts. Builds everything itself in
# build-bench/ (Release). Usage: scripts/bench.sh [steps...] (default 0.1 0.01)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-5}
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(0.1 0.01)

scripts/install-deps.sh cmake g++ make libbenchmark-dev time
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFUELSWEEP_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
bin=$(cd "$build" && pwd)
work="$bin/bench-run"

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs one contestant in its own folder; appends its wall time (us), its CPU
# time (user + system, s) and its peak memory (KiB) to its figures. The
# program and the plain one read the answers from standard input.
run() {
  local name=$1 folder="$work/$1"
  shift
  rm -f "$folder/out.txt"
  local start end
  start=$(now)
  (cd "$folder" && /usr/bin/time -f '%M %U %S' -o "$work/$name.time" "$@" <"$work/answers" >/dev/null)
  end=$(now)
  echo "$(( (end - start) / 1000 ))" >>"$work/$name.us"
  awk '{ print $1 >>peak; print $2 + $3 >>cpu }' peak="$work/$name.peak" cpu="$work/$name.cpu" "$work/$name.time"
  if [ "$name" != floor-prepare ] && ! cmp -s "$folder/out.txt" "$work/expected.txt"; then
    echo "$name wrote another out.txt than the program's first run" >&2
    exit 1
  fi
}

report=()
for step in "${steps[@]}"; do
  rm -rf "$work"
  for name in program floor floor-prepare plain; do
    mkdir -p "$work/$name"
    cp examples/in.txt "$work/$name/in.txt"
  done
  printf '%s\n' -32768 32767 "$step" >"$work/answers"
  # The expected table: the program's own, once, outside the timing.
  (cd "$work/program" && "$bin/fuelsweep" <"$work/answers" >/dev/null)
  mv "$work/program/out.txt" "$work/expected.txt"
  rows=$(wc -l <"$work/expected.txt")
  echo "step $step: $rows rows, $(wc -c <"$work/expected.txt") bytes; $runs rounds" >&2

  contestants=(program floor floor-prepare plain)
  for ((round = 0; round < runs; round++)); do
    for ((i = 0; i < ${#contestants[@]}; i++)); do
      case ${contestants[(i + round) % ${#contestants[@]}]} in
        program) run program "$bin/fuelsweep" ;;
        floor) run floor "$bin/benchmarks/floor_writer" "$work/expected.txt" ;;
        floor-prepare) run floor-prepare "$bin/benchmarks/floor_writer" "$work/expected.txt" --prepare-only ;;
        plain) run plain "$bin/benchmarks/plain_sweep" ;;
      esac
    done
    echo "  round $((round + 1)) done" >&2
  done

  program=$(median <"$work/program.us")
  floor=$(median <"$work/floor.us")
  prepare=$(median <"$work/floor-prepare.us")
  plain=$(median <"$work/plain.us")
  cpu_program=$(median <"$work/program.cpu")
  cpu_floor=$(median <"$work/floor.cpu")
  cpu_prepare=$(median <"$work/floor-prepare.cpu")
  cpu_plain=$(median <"$work/plain.cpu")
  report+=("$(awk -v step="$step" -v rows="$rows" -v p="$program" -v f="$floor" -v fp="$prepare" -v pl="$plain" \
    -v cp="$cpu_program" -v cf="$cpu_floor" -v cfp="$cpu_prepare" -v cpl="$cpu_plain" \
    -v pm="$(sort -n "$work/program.peak" | tail -1)" -v plm="$(sort -n "$work/plain.peak" | tail -1)" 'BEGIN {
      net = f - fp
      printf "step %s, %d rows, median of the rounds, whole process:\n", step, rows
      printf "  %-38s %9.3f s  %6.3f us/row\n", "program", p / 1e6, p / rows
      printf "  %-38s %9.3f s  %6.3f us/row\n", "floor, as run", f / 1e6, f / rows
      printf "  %-38s %9.3f s\n", "floor, reading its rows only", fp / 1e6
      printf "  %-38s %9.3f s  %6.3f us/row\n", "floor, writes only (as run - reading)", net / 1e6, net / rows
      printf "  %-38s %9.3f s  %6.3f us/row\n", "plain implementation", pl / 1e6, pl / rows
      printf "  program / floor (writes only)  %6.3f   (goal: at most 1.05 on x86-64)\n", p / net
      printf "  program / floor (as run)       %6.3f\n", p / f
      printf "  plain / program                %6.3f   (goal: above 1)\n", pl / p
      printf "  CPU time (user + system), medians: program %.2f s, floor %.2f s (reading %.2f s), plain %.2f s\n", cp, cf, cfp, cpl
      if (cf - cfp > 0) printf "  CPU program / floor (writes only) %6.3f; CPU plain / program %6.3f\n", cp / (cf - cfp), cpl / cp
      printf "  peak memory: program %d KiB, plain %d KiB (largest of the rounds)\n", pm, plm
    }')")
done

echo
echo "Parts (Google Benchmark, sample in.txt, -32768 to 32767 by 0.1):"
"$bin/benchmarks/part_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^(Benchmark|BM_.*_median)'
echo
printf '%s\n\n' "${report[@]}"
