#!/usr/bin/env bash
# Makes the Windows ZIP with CPack and checks what an operator gets: the .exe,
# the sample in.txt, and the read-me in Windows-1251 with CR LF line ends that
# reads back as the source text. Usage: check_windows_package.sh BUILD SOURCE ZIP_NAME
set -euo pipefail
build=$1
source=$2
name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zips=("$work"/*.zip)
[ ${#zips[@]} -eq 1 ] || { echo "expected one ZIP, found: ${zips[*]}"; exit 1; }
[ "${zips[0]##*/}" = "$name" ] || { echo "the ZIP is named ${zips[0]##*/}, expected $name"; exit 1; }
unzip -q "${zips[0]}" -d "$work/unpacked"
folder=("$work"/unpacked/*)
[ ${#folder[@]} -eq 1 ] || { echo "expected one top folder in the ZIP"; exit 1; }

listing=$(cd "${folder[0]}" && find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./fuelsweep.exe ./in.txt ./readme.txt " ] || { echo "ZIP holds: $listing"; exit 1; }

cmp "${folder[0]}/in.txt" "$source/examples/in.txt" || { echo "in.txt differs from the sample"; exit 1; }
cmp "${folder[0]}/fuelsweep.exe" "$build/fuelsweep.exe" || { echo "the .exe differs from the build's"; exit 1; }
head -c 2 "${folder[0]}/fuelsweep.exe" | grep -q '^MZ' || { echo "the .exe is not a Windows program"; exit 1; }

readme="${folder[0]}/readme.txt"
# Every line ends with CR LF: as many CR LF pairs as LF bytes.
lf=$(tr -cd '\n' <"$readme" | wc -c)
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lf" -gt 0 ] && [ "$lf" -eq "$crlf" ] || { echo "read-me line ends: $lf LF, $crlf CR LF"; exit 1; }
# Windows-1251 that reads back as the UTF-8 source, line for line.
iconv -f CP1251 -t UTF-8 "$readme" | tr -d '\r' | cmp - "$source/packaging/readme.txt" \
  || { echo "the read-me is not the source text in Windows-1251"; exit 1; }
grep -q $'\xd7\xf2\xee \xe4\xe5\xeb\xe0\xe5\xf2' "$readme" || { echo "no Windows-1251 Russian text in the read-me"; exit 1; }
echo "package ${zips[0]##*/}: $listing"
