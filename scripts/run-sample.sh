#!/usr/bin/env bash
# Builds the program and runs it in a fresh folder run/ that holds the sample
# in.txt; out.txt is left there, with the run's record (protokol.html,
# zhurnal.csv). The build shows its progress, so the first
# run (about a minute) does not look like a hang.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "=== building the program into build/"
# The "linux" preset, as the tests use it, but warnings stay warnings here.
cmake --preset linux -DFUELSWEEP_WARNINGS_AS_ERRORS=OFF
cmake --build --preset linux -j "$(nproc)" --target fuelsweep
rm -rf run
mkdir run
cp examples/in.txt run/in.txt
cd run
echo "=== running build/fuelsweep in run/ on the sample in.txt"
../build/fuelsweep
echo "out.txt: $(pwd)/out.txt"
if [ -f protokol.html ]; then
  echo "the record of the run: $(pwd)/protokol.html, $(pwd)/zhurnal.csv"
fi
