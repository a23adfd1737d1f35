#!/usr/bin/env bash
# The end-to-end tests that run the program as another user pass when the
# build lies where only its owner may enter: a clone inside a 0700 folder, as
# mktemp -d makes them and as root's home is on Debian. The program is copied
# into such a folder and the tests given run on that copy; each must pass,
# none may skip.
# Usage: check_from_private_folder.sh <end_to_end_tests> <program> <gtest filter>
# Exit status 77 (CTest: skipped) when the check cannot be made, with the
# reason on standard output.
set -euo pipefail
tests=$1
program=$2
filter=$3

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: not run as root, so every run keeps the tests' own user, who may enter their own folders"
  exit 77
fi
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 0700 "$private"
cp "$program" "$private/"

status=0
output=$(FUELSWEEP_PROGRAM="$private/${program##*/}" "$tests" --gtest_filter="$filter" 2>&1) || status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
  echo "failed: the tests above, with the program in $private (mode 0700)"
  exit 1
fi
if grep -q '^\[  SKIPPED \]' <<<"$output"; then
  echo "skipped: a test above skipped, so the runs from a private folder were not all made"
  exit 77
fi
if ! grep -q '^\[  PASSED  \] [1-9]' <<<"$output"; then
  echo "failed: no test matches $filter"
  exit 1
fi
echo "the tests pass with the program in a folder of mode 0700"
