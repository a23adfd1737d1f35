#!/usr/bin/env bash
# Runs every test suite in scripts/suites/, in the order of their names; each
# one installs what it needs, builds into its own folder and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
for suite in scripts/suites/*.sh; do
  echo "=== ${suite##*/}"
  bash "$suite"
done
echo "=== all suites passed"
