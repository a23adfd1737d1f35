#!/usr/bin/env bash
# The whole test suite again, program and tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "sanitized" preset, in build-sanitized/),
# warnings as errors: the
# end-to-end tests run the sanitized program, and any report fails its test.
# cmark-gfm for the check of the documents' tables, which runs here too.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev perl cmark-gfm chromium poppler-utils fonts-dejavu-core
cmake --preset sanitized -DFUELSWEEP_WARNINGS_AS_ERRORS=ON
cmake --build --preset sanitized -j "$(nproc)"
ctest --preset sanitized -j "$(nproc)"
