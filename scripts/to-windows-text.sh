#!/usr/bin/env bash
# Turns a UTF-8 text with LF line ends into Windows-1251 with CR LF line ends.
set -euo pipefail
iconv -f UTF-8 -t CP1251 "$1" | sed 's/$/\r/' >"$2.part"
mv "$2.part" "$2"
