#!/usr/bin/env bash
# The x86-64 build with the sweep's extended steps computed in software (the
# "software" preset, in build-software/), as on targets without an x87 unit:
# every unit and end-to-end test, and its tables against the default build's.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
scripts/build.sh build
cmake --preset software -DFUELSWEEP_NATIVE_PROGRAM="$PWD/build/fuelsweep"
cmake --build --preset software -j "$(nproc)"
ctest --preset software --timeout 600 -j "$(nproc)"
