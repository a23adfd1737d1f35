#!/usr/bin/env bash
# protokol.html in a real browser: headless Chromium prints the page of two
# runs to PDF, the samples of examples/ and a run with five warnings, a B
# column and every text of kolonka.txt at its longest. Each PDF must be one
# A4 page (pdfinfo), and its text (pdftotext) must hold each dose's row of
# the console's table, the lines A and B and the value to enter, as the
# console showed them. A screenshot of each page is kept in the output
# folder for a person to look at.
# Usage: check_protocol_in_browser.sh <program> <source folder> <output folder>
# Exits 77 (skipped) without chromium or poppler-utils.
set -euo pipefail
program=$1
source=$2
output=$3
for tool in chromium pdfinfo pdftotext; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool not found (Debian packages chromium and poppler-utils): the page is not checked in a browser"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Chromium as a test may run it: no sandbox (root), nothing fetched or
# synced, a profile of its own.
browser() {
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$work/profile" "$@" 2>"$work/browser.log"
}

failures=0
fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}

check_run() {
  local name=$1 folder="$work/$1"
  (cd "$folder" && printf -- '-1\n3\n0.1\n' | LC_ALL=C.UTF-8 FUELSWEEP_TEST_CLOCK="2026-12-17 10:30:00" "$program" >console.txt)
  [ -f "$folder/protokol.html" ] || { fail "$name" "no protokol.html written"; return; }
  browser --print-to-pdf="$folder/page.pdf" --no-pdf-header-footer "file://$folder/protokol.html"
  browser --screenshot="$output/protokol-$name.png" --window-size=800,1200 "file://$folder/protokol.html"
  local pages size
  pages=$(pdfinfo "$folder/page.pdf" | sed -n 's/^Pages: *//p')
  size=$(pdfinfo "$folder/page.pdf" | sed -n 's/^Page size: *//p')
  [ "$pages" = 1 ] || fail "$name" "the page prints on $pages pages, not one"
  case "$size" in *"(A4)"*) ;; *) fail "$name" "the page is not A4: $size" ;; esac
  pdftotext -layout "$folder/page.pdf" "$folder/page.txt"
  # Each dose's row: its number, values and errors in the console's order.
  grep -E '^ +[1-5] ' "$folder/console.txt" | while read -r row; do
    pattern=$(echo "$row" | sed -e 's/[+.?]/\\&/g' -e 's/ \+/ +/g')
    grep -Eq "(^| )$pattern( |$)" "$folder/page.txt" || echo "$row" >>"$folder/missing"
  done
  # The lines A and B and the value to enter.
  grep -E '^(А|Б): |^ввести в контроллер: ' "$folder/console.txt" | while read -r line; do
    grep -Fq "$line" "$folder/page.txt" || echo "$line" >>"$folder/missing"
  done
  if [ -s "$folder/missing" ]; then
    fail "$name" "the printed page lacks what the console showed:"
    cat "$folder/missing"
  fi
  echo "$name: $pages page, $size; screenshot $output/protokol-$name.png"
}

mkdir -p "$work/samples" "$work/long" "$output"
cp "$source/examples/in.txt" "$source/examples/kolonka.txt" "$work/samples/"
check_run samples

# Five warnings (a line after the tenth, a 0 typed, three about kolonka.txt)
# and the longest texts kolonka.txt keeps.
printf '5,11\n10,25\n20,52\n51,30\n102,60\n5,00\n10,00\n0\n50,01\n100,00\nлишнее\n' >"$work/long/in.txt"
long=$(printf 'АЗС №12 «Север», г. Тверь, ул. Лесная, д. 5; колонка после ремонта гидроблока, %.0s' 1 2 3 | cut -c1-200)
{
  printf 'контроллер: процент\nустановлено: 1,20\nшаг: 0,05\nфыва: 1\nпредел 2\nшаг: 0,1\n'
  for key in азс трк рукав топливо мерник исполнитель; do printf '%s: %s\n' "$key" "$long"; done
} >"$work/long/kolonka.txt"
check_run long
[ "$(grep -c '^внимание' "$work/long/console.txt")" -ge 5 ] || fail long "fewer than five warnings to print"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "protokol.html prints on one A4 page with what the console showed"
