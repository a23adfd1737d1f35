#!/usr/bin/env bash
# The Linux build: unit and end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
scripts/build.sh build
cd build
ctest --output-on-failure --timeout 300 -j "$(nproc)"
