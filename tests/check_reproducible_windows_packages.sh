#!/usr/bin/env bash
# Two clean builds of the Windows packages from the same source, in two
# separate folders, at different times, with different umasks and time zones,
# must give the same bytes: both ZIPs, both .exe files and SHA256SUMS. A file
# that differs is named with its first differing offset.
#
# Usage: check_reproducible_windows_packages.sh SOURCE_FOLDER
# The source is the git work tree's files; the time stamps come from its
# last commit (or SOURCE_DATE_EPOCH, if set).
set -euo pipefail
source=$(cd "$1" && pwd)
: "${SOURCE_DATE_EPOCH:=$(git -C "$source" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {  # folder umask time-zone
  mkdir "$work/$1"
  (cd "$source" && git ls-files -z | xargs -0 cp --parents -t "$work/$1")
  (cd "$work/$1" && umask "$2" && TZ=$3 scripts/build-windows.sh -DBUILD_TESTING=OFF >"$work/$1.log" 2>&1) || {
    tail -n 30 "$work/$1.log"
    echo "the build in $1 failed"
    exit 1
  }
}
build first 022 UTC
sleep 2  # a second later, so that the clock could show if it were used
build second 077 Asia/Vladivostok

files=(build-windows/SHA256SUMS build-windows/fuelsweep.exe build-windows-x86/fuelsweep.exe)
for zip in "$work"/first/build-windows/fuelsweep-*.zip; do files+=("build-windows/${zip##*/}"); done
[ ${#files[@]} -eq 5 ] || { echo "expected two ZIPs, found: ${files[*]:3}"; exit 1; }

different=0
for file in "${files[@]}"; do
  if ! difference=$(cmp "$work/first/$file" "$work/second/$file" 2>&1); then
    echo "$file differs between the two builds: ${difference#*: }"
    different=1
  fi
done
[ "$different" -eq 0 ] || exit 1
echo "two builds, the same bytes (SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH):"
cat "$work/first/build-windows/SHA256SUMS"
