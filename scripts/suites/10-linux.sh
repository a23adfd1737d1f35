#!/usr/bin/env bash
# The Linux build: unit and end-to-end tests, and a few tables under
# Valgrind's memcheck.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev valgrind
scripts/build.sh build
cd build
ctest --output-on-failure --timeout 300 -j "$(nproc)"
