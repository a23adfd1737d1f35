#!/usr/bin/env bash
# Makes examples/protokol.html and examples/zhurnal.csv anew with the program
# of build/ (scripts/run-sample.sh builds it): a run on examples/in.txt and
# examples/kolonka.txt, answered -1, 3 and 0.1, with the clock fixed as the
# end-to-end test RunRecord.TheSamplesGiveTheStoredProtocolAndJournal fixes
# it. Run it after a change to the page or the journal, and look at the page.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp examples/in.txt examples/kolonka.txt "$folder/"
(cd "$folder" && printf -- '-1\n3\n0.1\n' | FUELSWEEP_TEST_CLOCK="2026-12-17 10:30:00" "$OLDPWD/build/fuelsweep" >/dev/null)
cp "$folder/protokol.html" "$folder/zhurnal.csv" examples/
echo "examples/protokol.html and examples/zhurnal.csv made anew"
