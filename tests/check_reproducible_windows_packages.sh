#!/usr/bin/env bash
# A clean build of the Windows packages from the same source, in a folder of
# its own, later, with another umask and time zone, must give the same bytes
# as the suite's own build: both ZIPs, both .exe files and SHA256SUMS. A file
# that differs is named with its first differing offset.
#
# Usage: check_reproducible_windows_packages.sh SOURCE_FOLDER
# The suite's own build is build-windows/ and build-windows-x86/ of
# SOURCE_FOLDER, as scripts/build-windows.sh made them. The source is the git
# work tree's files; the time stamps come from its last commit (or
# SOURCE_DATE_EPOCH, if set).
set -euo pipefail
source=$(cd "$1" && pwd)
: "${SOURCE_DATE_EPOCH:=$(git -C "$source" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/clean"
(cd "$source" && git ls-files -z | xargs -0 cp --parents -t "$work/clean")
# A second or more after the suite's build, so that the clock could show if
# it were used.
sleep 1
(cd "$work/clean" && umask 077 && TZ=Asia/Vladivostok scripts/build-windows.sh -DBUILD_TESTING=OFF \
  >"$work/clean.log" 2>&1) || {
  tail -n 30 "$work/clean.log"
  echo "the clean build failed"
  exit 1
}

files=(build-windows/SHA256SUMS build-windows/fuelsweep.exe build-windows-x86/fuelsweep.exe)
for zip in "$work"/clean/build-windows/fuelsweep-*.zip; do files+=("build-windows/${zip##*/}"); done
[ ${#files[@]} -eq 5 ] || { echo "expected two ZIPs, found: ${files[*]:3}"; exit 1; }

different=0
for file in "${files[@]}"; do
  if ! difference=$(cmp "$source/$file" "$work/clean/$file" 2>&1); then
    echo "$file differs between the suite's build and a clean one: ${difference#*: }"
    different=1
  fi
done
[ "$different" -eq 0 ] || exit 1
echo "the suite's build and a clean one, the same bytes (SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH):"
cat "$work/clean/build-windows/SHA256SUMS"
