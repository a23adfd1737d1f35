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

cmake --preset windows -DFUELSWEEP_HOST_END_TO_END_TESTS="$PWD/build/tests/end_to_end_tests"
cmake --build --preset windows -j "$(nproc)"
(cd build-windows && cpack -G ZIP)

# Wine's first start creates its prefix, which takes a while: done here, ahead
# of the tests. A wine server that stays up saves each test run its start.
export WINEPREFIX="$PWD/build-windows/wine-prefix"
cmake/wine-run.sh wineboot --init </dev/null
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
"$wineserver" -p
trap '"$wineserver" -k || true' EXIT

ctest --preset windows --timeout 1200 -j "$(nproc)"
