#!/usr/bin/env bash
# Fuzzing: every libFuzzer harness of fuzz/ for 30 seconds, with sanitizers.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake make g++ clang-14 libclang-rt-14-dev libboost-dev
FUELSWEEP_WARNINGS_AS_ERRORS=ON scripts/fuzz.sh 30
