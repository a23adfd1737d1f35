#!/usr/bin/env bash
# Configures and builds the "linux" preset's settings into build/ (or the folder
# given). Only scripts/suites/15-software.sh still uses it; elsewhere the
# presets do this: cmake --preset linux && cmake --build --preset linux
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$(nproc)"
