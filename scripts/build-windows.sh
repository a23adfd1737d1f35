#!/usr/bin/env bash
# Builds the Windows executables and their ZIPs with Debian's mingw-w64:
#   build-windows/fuelsweep.exe       64-bit (x64), preset "windows"
#   build-windows-x86/fuelsweep.exe   32-bit (x86), preset "windows-x86"
# and puts both packages side by side in build-windows/:
#   fuelsweep-<version>-windows-x64.zip, fuelsweep-<version>-windows-x86.zip.
# Extra arguments go to the CMake configuration of the 64-bit build, whose
# tests also check the 32-bit executable and package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake make libgtest-dev mingw-w64 zip

cmake --preset windows-x86
cmake --build --preset windows-x86 -j "$(nproc)"
(cd build-windows-x86 && cpack -G ZIP)

cmake --preset windows -DFUELSWEEP_WINDOWS_X86_BUILD="$PWD/build-windows-x86" "$@"
cmake --build --preset windows -j "$(nproc)"
(cd build-windows && cpack -G ZIP)

cp build-windows-x86/fuelsweep-*-windows-x86.zip build-windows/
ls -l build-windows/fuelsweep-*.zip
