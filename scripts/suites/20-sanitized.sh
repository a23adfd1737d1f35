#!/usr/bin/env bash
# The whole test suite again, program and tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "sanitized" preset, in build-sanitized/),
# warnings as errors: the
# end-to-end tests run the sanitized program, and any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
cmake --preset sanitized -DFUELSWEEP_WARNINGS_AS_ERRORS=ON
cmake --build --preset sanitized -j "$(nproc)"
ctest --preset sanitized -j "$(nproc)"
