#!/usr/bin/env bash
# The protocol pages in a real browser: headless Chromium prints the pages of
# one hose's runs to PDF, each as the console named it ("протокол: …"):
#   - the sample's adjustment (examples/) and its check run an hour later
#     (examples/check/): each one A4 page, with each dose's row, the lines A
#     and B and the value to enter as the console showed them, every field of
#     kolonka.txt, and for the check run both tables and the conclusion;
#   - a check run with the nine fields of a protocol at 40 characters, the six
#     of the hose at 60, five warnings, the two tables and the plot: one page;
#   - every field at its longest, 200 characters: at most two pages;
#   - an invisible right-to-left mark (U+202E) at the end of the performer's
#     name: the date and the value set after it read as they are.
# pdfinfo counts the pages, pdftotext gives their text; a screenshot of each
# page is kept in the output folder for a person to look at.
# Usage: check_protocol_in_browser.sh <program> <source folder> <output folder> [<console charset>]
# <program> may be a command with its arguments in one word list (the Wine
# wrapper and the .exe, whose console is CP1251). Exits 77 (skipped) without
# chromium or poppler-utils.
set -euo pipefail
read -r -a program <<<"$1"
source=$2
output=$3
console_charset=${4:-UTF-8}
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

# run <folder> <clock>: a run answered -1, 3, 0.1; its console in
# console.txt (UTF-8, CR LF as LF), the page it named in page-name.
run() {
  local folder=$1 clock=$2
  (cd "$folder" && printf -- '-1\n3\n0.1\n' | LC_ALL=C.UTF-8 FUELSWEEP_TEST_CLOCK="$clock" "${program[@]}" |
    iconv -f "$console_charset" -t UTF-8 | tr -d '\r' >console.txt)
  sed -n 's/^протокол: //p' "$folder/console.txt" | tail -n 1 >"$folder/page-name"
}

# print <name> <folder> <most pages>: the page the last run named, printed;
# its text in page.txt.
print() {
  local name=$1 folder=$2 most=$3 page
  page=$(cat "$folder/page-name")
  [ -n "$page" ] && [ -f "$folder/$page" ] || { fail "$name" "no page named on the console"; return 1; }
  browser --print-to-pdf="$folder/page.pdf" --no-pdf-header-footer "file://$folder/$page"
  browser --screenshot="$output/protokol-$name.png" --window-size=800,1200 "file://$folder/$page"
  local pages size
  pages=$(pdfinfo "$folder/page.pdf" | sed -n 's/^Pages: *//p')
  size=$(pdfinfo "$folder/page.pdf" | sed -n 's/^Page size: *//p')
  [ "$pages" -le "$most" ] || fail "$name" "the page prints on $pages pages, more than $most"
  case "$size" in *"(A4)"*) ;; *) fail "$name" "the page is not A4: $size" ;; esac
  pdftotext -layout "$folder/page.pdf" "$folder/page.txt"
  echo "$name: $page on $pages page(s), $size; screenshot $output/protokol-$name.png"
}

# expect_texts <name> <folder> <text>...: each text on the printed page.
expect_texts() {
  local name=$1 folder=$2
  shift 2
  for text in "$@"; do
    grep -Fq -- "$text" "$folder/page.txt" || fail "$name" "the printed page lacks \"$text\""
  done
}

# expect_console_on_page <name> <folder>: each dose's row (its number, values
# and errors in the console's order), the lines A and B and the value to
# enter, as the console showed them.
expect_console_on_page() {
  local name=$1 folder=$2
  : >"$folder/missing"
  grep -E '^ +[1-5] ' "$folder/console.txt" | while read -r row; do
    pattern=$(echo "$row" | sed -e 's/[+.?]/\\&/g' -e 's/ \+/ +/g')
    grep -Eq "(^| )$pattern( |$)" "$folder/page.txt" || echo "$row" >>"$folder/missing"
  done
  grep -E '^(А|Б): |^ввести в контроллер: ' "$folder/console.txt" | while read -r line; do
    grep -Fq "$line" "$folder/page.txt" || echo "$line" >>"$folder/missing"
  done
  if [ -s "$folder/missing" ]; then
    fail "$name" "the printed page lacks what the console showed:"
    cat "$folder/missing"
  fi
}

# The values of kolonka.txt's texts, as the page prints them.
fields_of() {
  sed -n 's/^\(азс\|трк\|рукав\|топливо\|мерник\|исполнитель\|проверил\|владелец\|тип трк\|заводской номер\|свидетельство мерника\|температура топлива\|температура воздуха\|методика\|пломбы сняты\|пломбы установлены\): //p' "$1"
}

mkdir -p "$output"

# The sample's adjustment and its check run.
hose="$work/hose"
mkdir -p "$hose"
cp "$source/examples/in.txt" "$source/examples/kolonka.txt" "$hose/"
run "$hose" "2026-12-17 10:30:00"
if print adjustment "$hose" 1; then
  expect_console_on_page adjustment "$hose"
  mapfile -t fields < <(fields_of "$hose/kolonka.txt")
  expect_texts adjustment "$hose" "${fields[@]}" "заключение:"
fi
cp "$source/examples/check/in.txt" "$source/examples/check/kolonka.txt" "$hose/"
run "$hose" "2026-12-17 11:30:00"
if print check-run "$hose" 1; then
  expect_console_on_page check-run "$hose"
  expect_texts check-run "$hose" "до настройки: 17.12.2026 10:30" "408,94" "416,72" \
    "после настройки: проверочный пролив" "заключение: после настройки все дозы в пределах ±0,5 %"
fi

# A check run with the fields of a protocol at 40 characters, those of the
# hose at 60, five warnings (a line after the tenth, a 0 typed, three about
# kolonka.txt), the two tables and the plot.
full="$work/full"
mkdir -p "$full"
# The first n characters (not bytes) of a text.
characters() { perl -CSA -e 'print substr($ARGV[1], 0, $ARGV[0])' "$1" "$2"; }
forty=$(characters 40 "$(printf 'Лесная 5 / сорок знаков %.0s' 1 2)")
sixty=$(characters 60 "$(printf 'АЗС №12 «Север», г. Тверь, ул. Лесная, д. 5 %.0s' 1 2)")
kolonka() {
  printf 'контроллер: импульсов на литр\nустановлено: %s\nшаг: 0,01\nфыва: 1\nпредел 2\nшаг: 0,1\n' "$1"
  for key in азс трк рукав топливо мерник исполнитель; do printf '%s: %s\n' "$key" "$sixty"; done
  for key in владелец 'тип трк' 'заводской номер' 'свидетельство мерника' 'температура топлива' \
    'температура воздуха' методика 'пломбы сняты' 'пломбы установлены' проверил; do
    printf '%s: %s\n' "$key" "$forty"
  done
}
printf '5,00\n10,00\n20,00\n50,00\n100,00\n4,96\n9,93\n0\n49,66\n99,30\nлишнее\n' >"$full/in.txt"
kolonka 1000,00 >"$full/kolonka.txt"
run "$full" "2026-12-17 10:30:00"
entered=$(sed -n 's/^ввести в контроллер: \([0-9,]*\) имп\/л вместо.*/\1/p' "$full/console.txt")
printf '5,00\n10,00\n20,00\n50,00\n100,00\n5,00\n10,01\n0\n50,02\n99,98\nлишнее\n' >"$full/in.txt"
kolonka "${entered:-992,60}" >"$full/kolonka.txt"
run "$full" "2026-12-17 11:30:00"
[ "$(grep -c '^внимание' "$full/console.txt")" -ge 5 ] || fail full "fewer than five warnings to print"
if print full "$full" 1; then
  expect_texts full "$full" "до настройки" "после настройки: проверочный пролив" "заключение: после настройки" "$forty"
fi

# Every field at 200 characters: two pages at most.
long="$work/long"
mkdir -p "$long"
longest=$(characters 200 "$(printf 'АЗС №12 «Север», г. Тверь, ул. Лесная, д. 5; колонка после ремонта гидроблока, %.0s' 1 2 3)")
cp "$source/examples/in.txt" "$long/"
{
  printf 'контроллер: процент\nустановлено: 1,20\nшаг: 0,05\n'
  for key in азс трк рукав топливо мерник исполнитель владелец 'тип трк' 'заводской номер' 'свидетельство мерника' \
    'температура топлива' 'температура воздуха' методика 'пломбы сняты' 'пломбы установлены' проверил; do
    printf '%s: %s\n' "$key" "$longest"
  done
} >"$long/kolonka.txt"
run "$long" "2026-12-17 10:30:00"
print longest "$long" 2 || true

# A right-to-left override at the end of a name reorders nothing after it.
reversed="$work/reversed"
mkdir -p "$reversed"
cp "$source/examples/in.txt" "$reversed/"
sed 's/^исполнитель: .*/исполнитель: Петров И. С.\xe2\x80\xae/' "$source/examples/kolonka.txt" >"$reversed/kolonka.txt"
run "$reversed" "2026-12-17 10:30:00"
if print reversed "$reversed" 1; then
  expect_texts reversed "$reversed" "Петров И. С." "1000,00 имп/л" "17.12.2026 10:30" "Сидоров А. А."
fi

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "the protocol pages print as they should: one A4 page each, two at most with every field at its longest"
