#!/usr/bin/env bash
# The house style and clang-tidy: fails on a C++ file that clang-format would
# change (.clang-format) and on any clang-tidy finding (.clang-tidy).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/check-format.sh
scripts/check-tidy.sh
