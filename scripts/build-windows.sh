#!/usr/bin/env bash
# Builds the Windows executable and its ZIP with Debian's mingw-w64 into
# build-windows/: build-windows/fuelsweep.exe and
# build-windows/fuelsweep-<version>-windows-x64.zip. Extra arguments go to the
# CMake configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake make libgtest-dev mingw-w64 zip
cmake --preset windows "$@"
cmake --build --preset windows -j "$(nproc)"
(cd build-windows && cpack -G ZIP)
