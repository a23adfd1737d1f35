#!/usr/bin/env bash
# The Windows builds: both .exe files and their ZIPs made with mingw-w64;
# then under Wine the unit tests, the comparison with the C runtime's own
# conversions, the version records, the packages, the headers and imports of
# both executables, the whole end-to-end suite of the Linux build run against
# the 64-bit .exe and its tables against the Linux build's. The 32-bit .exe
# cannot run under this machine's Wine; its arithmetic is tested in the 32-bit
# x86 Linux build (50-cross.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev libboost-dev libgmp-dev mingw-w64 wine64 zip unzip \
  chromium poppler-utils fonts-dejavu-core
# The end-to-end runner is a Linux program.
cmake --preset linux -DFUELSWEEP_WARNINGS_AS_ERRORS=ON
cmake --build --preset linux -j "$(nproc)"
FUELSWEEP_WARNINGS_AS_ERRORS=ON scripts/build-windows.sh -DFUELSWEEP_HOST_END_TO_END_TESTS="$PWD/build/tests/end_to_end_tests" \
  -DFUELSWEEP_NATIVE_PROGRAM="$PWD/build/fuelsweep"

# One Wine server for the whole suite, and Wine's own processes (services,
# devices) started once, ahead of the tests, with no pipe of theirs: a program
# that finds no server starts both, and those processes keep a copy of its
# output pipes, so that CTest waits for them to end. Wine's first start also
# creates the prefix, which takes a while, and never asks a question (see
# cmake/wine-run.sh).
export WINEPREFIX="$PWD/build-windows/wine-prefix"
mkdir -p "$WINEPREFIX"
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
"$wineserver" -p
trap '"$wineserver" -k || true' EXIT
if ! cmake/wine-run.sh wineboot --init </dev/null >build-windows/wineboot.log 2>&1; then
  cat build-windows/wineboot.log >&2
  exit 1
fi

# Wine here now and then loses a test program at its start, before its first
# line (seen once in some twenty runs of the suite: no output, a failure in
# 10 ms, the same program passing in the other shard): a test that fails is
# run once more, and a fault of the program still fails both times.
ctest --preset windows --timeout 1200 -j "$(nproc)" --repeat until-pass:2
