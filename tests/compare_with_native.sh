#!/usr/bin/env bash
# The same table from every build: runs a native x86-64 Linux build of the
# program and the program of another build (through its emulator, if any:
# Wine, qemu) on the same random in.txt files and answers, and requires
# out.txt to be the same bytes (CR LF line ends of a Windows build taken as
# LF). The data are what operators write, with many meters that read exactly,
# whose means near correction 0 depend on the last bits of the arithmetic.
#
# Usage: compare_with_native.sh NATIVE_PROGRAM PROGRAM [EMULATOR] ; SWEEPS in
# the environment sets the number of sweeps (default 60).
set -euo pipefail
native=$1
program=$2
emulator=${3:-}
sweeps=${SWEEPS:-60}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/native" "$work/other"

RANDOM=20261216
value() { printf '%d,%02d' $(((RANDOM * 32768 + RANDOM) % 100000)) $((RANDOM % 100)); }
steps=(0.1 0.01 0.001 0.3 0.07 1 0.5 0.25)

rows=0
for ((sweep = 0; sweep <= sweeps; ++sweep)); do
  if ((sweep == 0)); then
    # Five meters that read exactly, from -1 by 0.1: the row for 7.45e-8
    # reads -0,00004590 with a 64-bit significand, -0,00004591 with 53 bits.
    references=(46334,90 92228,65 18258,49 54365,48 96909,26)
    raws=("${references[@]}")
    start=-1 end=1 step=0.1
  else
    references=() raws=()
    for i in 0 1 2 3 4; do
      references[i]=$(value)
      # A third of the meters read exactly.
      if ((RANDOM % 3 == 0)); then raws[i]=${references[i]}; else raws[i]=$(value); fi
    done
    step=${steps[RANDOM % ${#steps[@]}]}
    # About 2000 rows at most, on a range that often passes 0.
    span=$(awk -v s="$step" 'BEGIN { n = int(s * 2000); print n < 1 ? 1 : n }')
    start=$((-(RANDOM % (span + 1)) - RANDOM % 3))
    end=$((start + 1 + RANDOM % span))
  fi
  printf '%s\n' "${references[@]}" "${raws[@]}" >"$work/in.txt"
  printf '%s\n' "$start" "$end" "$step" >"$work/answers"

  for side in native other; do
    cp "$work/in.txt" "$work/$side/in.txt"
    rm -f "$work/$side/out.txt"
  done
  if ! (cd "$work/native" && "$native" <"$work/answers" >/dev/null); then
    echo "sweep $sweep: the native program failed on $start to $end by $step and in.txt:"
    cat "$work/in.txt"
    exit 1
  fi
  # Wine now and then fails a run itself (see tests/program_runner.cpp): status
  # 1 before the program wrote a byte, or status 127 with ld.so's assertion at
  # the exit. Such a run is made again, twice at most, and said so.
  for attempt in 1 2 3; do
    status=0
    (cd "$work/other" && ${emulator:+"$emulator"} "$program" <"$work/answers" >"$work/console" 2>&1) || status=$?
    case $program in *.exe) ;; *) break ;; esac
    if ((status == 1)) && [ ! -s "$work/console" ]; then
      failure="status 1 before the program wrote a byte"
    elif ((status == 127)) && grep -q "Inconsistency detected by ld.so: dl-fini.c:" "$work/console"; then
      failure="status 127, ld.so's assertion at the exit"
    else
      break
    fi
    ((attempt < 3)) || break
    echo "sweep $sweep: Wine failed the run ($failure); run again"
  done
  if ((status != 0)) || [ ! -f "$work/other/out.txt" ]; then
    echo "sweep $sweep: $start to $end by $step: this build's program ended with status $status; its console:"
    case $program in
      *.exe) iconv -f CP1251 -t UTF-8 "$work/console" ;; # a Windows build writes Windows-1251 to a file
      *) cat "$work/console" ;;
    esac
    echo "in.txt:"
    cat "$work/in.txt"
    exit 1
  fi
  tr -d '\r' <"$work/other/out.txt" >"$work/other/table.txt"

  if ! cmp -s "$work/native/out.txt" "$work/other/table.txt"; then
    echo "sweep $sweep: $start to $end by $step on in.txt:"
    cat "$work/in.txt"
    echo "rows that differ (native, then this build):"
    diff "$work/native/out.txt" "$work/other/table.txt" | head -20
    exit 1
  fi
  rows=$((rows + $(wc -l <"$work/native/out.txt")))
done
echo "$((sweeps + 1)) sweeps, $rows rows: the same bytes as the native build"
