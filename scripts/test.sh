#!/usr/bin/env bash
# Builds the program and its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
cd build
ctest --output-on-failure --timeout 300 -j "$(nproc)"
