#!/usr/bin/env bash
# Builds the program and runs it in a fresh folder run/ that holds the sample
# in.txt; out.txt is left there, with the run's record (its page
# protokol-YYYY-MM-DD-HHMM.html and the journal zhurnal.csv). The build shows its progress, so the first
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
# The page is named for the run's minute; run/ is fresh, so there is one.
for page in protokol-*.html; do
  if [ -f "$page" ]; then echo "the run's page: $(pwd)/$page"; fi
done
if [ -f zhurnal.csv ]; then echo "the journal: $(pwd)/zhurnal.csv"; fi
