#!/usr/bin/env bash
# The Linux build (preset "linux", build/) with warnings as errors: unit and
# end-to-end tests, a few tables under Valgrind's memcheck, and the checks of
# the documents (their paths, their messages, their tables).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev perl valgrind cmark-gfm
cmake --preset linux -DFUELSWEEP_WARNINGS_AS_ERRORS=ON
cmake --build --preset linux -j "$(nproc)"
ctest --preset linux --timeout 300 -j "$(nproc)"
