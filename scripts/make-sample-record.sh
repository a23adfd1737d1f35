#!/usr/bin/env bash
# Makes the record of the sample anew with the program of build/
# (scripts/run-sample.sh builds it), with the clock fixed as the end-to-end
# test RunRecord.TheSamplesGiveTheStoredPagesAndJournal fixes it: the
# adjustment on examples/in.txt and examples/kolonka.txt at 10:30, answered
# -1, 3 and 0.1 (examples/protokol-2026-12-17-1030.html), then its check run
# an hour later on examples/check/ with the value entered
# (examples/protokol-2026-12-17-1130.html), and the journal of both
# (examples/zhurnal.csv). Run it after a change to the page or the journal,
# and look at the pages.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
program="$PWD/build/fuelsweep"
run() {
  (cd "$folder" && printf -- '-1\n3\n0.1\n' | FUELSWEEP_TEST_CLOCK="$1" "$program" >/dev/null)
}
cp examples/in.txt examples/kolonka.txt "$folder/"
run "2026-12-17 10:30:00"
cp examples/check/in.txt examples/check/kolonka.txt "$folder/"
run "2026-12-17 11:30:00"
rm -f examples/protokol-*.html
cp "$folder"/protokol-2026-12-17-1030.html "$folder"/protokol-2026-12-17-1130.html "$folder/zhurnal.csv" examples/
echo "examples/protokol-2026-12-17-1030.html, examples/protokol-2026-12-17-1130.html and examples/zhurnal.csv made anew"
