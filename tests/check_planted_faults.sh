#!/usr/bin/env bash
# The checks of the tree can fail: each runs on a copy of the tree, first as
# it is (it must pass), then with a fault planted (it must fail, naming it).
#   - check_source_layers.pl: src/doses/dose_errors.cpp, a module of the core
#     in a folder of its own, includes platform/console.h; it includes the
#     dose table of answer/, a folder above its own; a module lies in a folder
#     that no rule covers;
#   - check_operator_texts.pl: the zero line's text says more than the
#     operator guide and the read-me quote ("…при поправке счётчика").
# Usage: check_planted_faults.sh <source folder>
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# copy_tree <folder>: the parts of the tree the checks read.
copy_tree() {
  mkdir -p "$1"
  cp -r "$source/src" "$source/docs" "$source/packaging" "$source/tests" "$1/"
}

# expect <name> <check> <expected message> <plant command...>
expect() {
  local name=$1 check=$2 message=$3
  shift 3
  local tree="$work/$name"
  copy_tree "$tree"
  if ! perl "$tree/tests/$check" "$tree" >"$work/$name.clean" 2>&1; then
    echo "FAIL ($name): $check fails on the tree as it is:"
    cat "$work/$name.clean"
    failures=$((failures + 1))
    return
  fi
  (cd "$tree" && "$@")
  if perl "$tree/tests/$check" "$tree" >"$work/$name.planted" 2>&1; then
    echo "FAIL ($name): $check passes with the fault planted"
    failures=$((failures + 1))
  elif ! grep -qF "$message" "$work/$name.planted"; then
    echo "FAIL ($name): $check fails, but not with \"$message\":"
    cat "$work/$name.planted"
    failures=$((failures + 1))
  else
    echo "$name: $check fails as it should: $(head -n 1 "$work/$name.planted")"
  fi
}

expect console_include_in_the_core check_source_layers.pl \
  "dose_errors is below the console layer, yet reaches platform/console" \
  sed -i 's|#include "doses/own_corrections.h"|#include "doses/own_corrections.h"\n#include "platform/console.h"|' \
  src/doses/dose_errors.cpp
expect include_from_a_folder_above check_source_layers.pl \
  "doses/dose_errors includes answer/dose_table: src/doses/ may include only" \
  sed -i 's|#include "doses/own_corrections.h"|#include "doses/own_corrections.h"\n#include "answer/dose_table.h"|' \
  src/doses/dose_errors.cpp
expect module_in_an_unruled_folder check_source_layers.pl \
  "misc/helper is in src/misc, which no rule of tests/check_source_layers.pl covers" \
  sh -c 'mkdir -p src/misc && printf "#include \"doses/dose_errors.h\"\n" > src/misc/helper.cpp'
expect zero_line_changed_inside check_operator_texts.pl \
  "not a text of the program (src/), whole: \"средняя разность равна нулю при поправке\"" \
  sed -i 's|u8"средняя разность равна нулю при поправке "|u8"средняя разность равна нулю при поправке счётчика "|' \
  src/answer/sweep_answer.cpp

[ "$failures" -eq 0 ]
