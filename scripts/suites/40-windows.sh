#!/usr/bin/env bash
# The Windows build: the .exe and its ZIP made with mingw-w64, then under Wine
# the unit tests, the comparison with the C runtime's own conversions, the
# version record, the package, and the whole end-to-end suite of the Linux
# build run against the .exe.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev mingw-w64 wine64 zip unzip
# The end-to-end runner is a Linux program.
scripts/build.sh build
scripts/build-windows.sh -DFUELSWEEP_HOST_END_TO_END_TESTS="$PWD/build/tests/end_to_end_tests"

# Wine's first start creates its prefix, which takes a while: done here, ahead
# of the tests, and never with a question (see cmake/wine-run.sh).
export WINEPREFIX="$PWD/build-windows/wine-prefix"
cmake/wine-run.sh wineboot --init </dev/null

ctest --preset windows --timeout 1200 -j "$(nproc)"
