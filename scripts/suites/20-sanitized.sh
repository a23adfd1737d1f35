#!/usr/bin/env bash
# The whole test suite again with AddressSanitizer and UndefinedBehaviorSanitizer
# (the "sanitized" preset, in build-sanitized/), warnings as errors: the
# program, its parts and their unit tests built with both, and the end-to-end
# tests run on the sanitized program, where any report fails its test. The
# end-to-end runner is the Linux build's (build/, built first if need be):
# its own code is not the program's, and built again it would only cost time.
# cmark-gfm for the check of the documents' tables, which runs here too.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev libboost-dev libgmp-dev perl cmark-gfm chromium poppler-utils fonts-dejavu-core
cmake --preset linux -DFUELSWEEP_WARNINGS_AS_ERRORS=ON
cmake --build --preset linux -j "$(nproc)"
cmake --preset sanitized -DFUELSWEEP_WARNINGS_AS_ERRORS=ON -DFUELSWEEP_HOST_END_TO_END_TESTS="$PWD/build/tests/end_to_end_tests"
cmake --build --preset sanitized -j "$(nproc)"
ctest --preset sanitized -j "$(nproc)"
