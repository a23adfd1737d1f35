#!/usr/bin/env bash
# Builds the program and runs it in a fresh folder run/ that holds the sample
# in.txt; out.txt is left there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build >/dev/null
rm -rf run
mkdir run
cp examples/in.txt run/in.txt
cd run
../build/fuelsweep
echo "out.txt: $(pwd)/out.txt"
