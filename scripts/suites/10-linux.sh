#!/usr/bin/env bash
# The Linux build (preset "linux", build/) with warnings as errors: unit and
# end-to-end tests, a few tables under Valgrind's memcheck, the checks of the
# documents (their paths, their messages, their tables), and protokol.html
# printed by headless Chromium (Debian's chromium, poppler-utils to read the
# PDF, DejaVu fonts for its Cyrillic).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev libboost-dev libgmp-dev perl valgrind cmark-gfm chromium poppler-utils fonts-dejavu-core
cmake --preset linux -DFUELSWEEP_WARNINGS_AS_ERRORS=ON
cmake --build --preset linux -j "$(nproc)"
ctest --preset linux --timeout 300 -j "$(nproc)"
