#!/usr/bin/env bash
# Runs every test suite in scripts/suites/, in the order of their names; each
# one installs what it needs, builds into its own folder and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each suite's time: wall clock, and the processor time of all it ran (user
# and system), the figure docs/testing.md keeps for the whole run.
TIMEFORMAT='%R s wall, %U s user, %S s system'
for suite in scripts/suites/*.sh; do
  echo "=== ${suite##*/}"
  time bash "$suite"
done
echo "=== all suites passed"
