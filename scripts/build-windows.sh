#!/usr/bin/env bash
# Builds the Windows executables and their ZIPs with Debian's mingw-w64:
#   build-windows/fuelsweep.exe       64-bit (x64), preset "windows"
#   build-windows-x86/fuelsweep.exe   32-bit (x86), preset "windows-x86"
# and puts both packages side by side in build-windows/, with their SHA-256
# sums in the format of sha256sum -c:
#   fuelsweep-<version>-windows-x64.zip, fuelsweep-<version>-windows-x86.zip,
#   SHA256SUMS
# Extra arguments go to the CMake configuration of the 64-bit build, whose
# tests also check the 32-bit executable and package.
#
# Two builds of the same commit give the same bytes, wherever and whenever
# they run: the time stamps in the packages (the PE header of each .exe, the
# ZIP entries) come from the last commit, through SOURCE_DATE_EPOCH, which
# binutils' linker and CPack honour; the ZIP's DOS times are in UTC.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake make libgtest-dev libboost-dev mingw-w64 zip

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    echo "No git history here: set SOURCE_DATE_EPOCH to the time of the source (seconds since 1970)." >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
export TZ=UTC
# The test suites set FUELSWEEP_WARNINGS_AS_ERRORS=ON; a release build leaves it off.
warnings_as_errors=${FUELSWEEP_WARNINGS_AS_ERRORS:-OFF}

cmake --preset windows-x86 -DFUELSWEEP_WARNINGS_AS_ERRORS="$warnings_as_errors"
cmake --build --preset windows-x86 -j "$(nproc)"
(cd build-windows-x86 && cpack -G ZIP)

cmake --preset windows -DFUELSWEEP_WARNINGS_AS_ERRORS="$warnings_as_errors" -DFUELSWEEP_WINDOWS_X86_BUILD="$PWD/build-windows-x86" "$@"
cmake --build --preset windows -j "$(nproc)"
(cd build-windows && cpack -G ZIP)

cp build-windows-x86/fuelsweep-*-windows-x86.zip build-windows/
(cd build-windows && sha256sum fuelsweep-*-windows-x64.zip fuelsweep-*-windows-x86.zip >SHA256SUMS && cat SHA256SUMS)
