#!/usr/bin/env bash
# Checks from Linux that a Windows executable can start on Windows 7 and
# later: its PE header names the expected machine, its subsystem version asks
# for no more than Windows 7 (6.1), and it imports only from KERNEL32.dll and
# msvcrt.dll, and only functions on the list of what Windows 7 has
# (windows7_imports.txt next to this script).
#
# Usage: check_windows_executable.sh EXE MACHINE OBJDUMP
#   MACHINE: i386 (32-bit x86) or x64; OBJDUMP: the toolchain's objdump.
set -euo pipefail
exe=$1
machine=$2
objdump=$3
allowed=$(dirname "$0")/windows7_imports.txt
failed=0
fail() {
  echo "$exe: $*"
  failed=1
}

# The little-endian number of $2 bytes at offset $1.
number() { od -An -tu"$2" -j "$1" -N "$2" "$exe" | tr -d ' '; }

header=$(number 60 4)  # e_lfanew: where the PE header starts
[ "$(od -An -tx1 -j "$header" -N 4 "$exe" | tr -d ' ')" = 50450000 ] || { echo "$exe: no PE header"; exit 1; }
case $machine in
  i386) expected=$((0x14c)) ;;
  x64) expected=$((0x8664)) ;;
  *) echo "unknown machine $machine"; exit 2 ;;
esac
[ "$(number $((header + 4)) 2)" -eq "$expected" ] || fail "machine $(number $((header + 4)) 2), expected $machine ($expected)"

# The optional header: the same offsets in PE32 and PE32+ up to these fields.
optional=$((header + 24))
for field in "operating system:40" "subsystem:48"; do
  name=${field%%:*}
  offset=${field##*:}
  major=$(number $((optional + offset)) 2)
  minor=$(number $((optional + offset + 2)) 2)
  if [ "$major" -gt 6 ] || { [ "$major" -eq 6 ] && [ "$minor" -gt 1 ]; }; then
    fail "$name version $major.$minor is newer than Windows 7 (6.1)"
  fi
done

# Imports as "DLL function" lines.
imports=$("$objdump" -p "$exe" | awk '
  /DLL Name:/ { dll = $3; next }
  /^$/ { next }
  dll != "" && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ && $3 ~ /^[A-Za-z_]/ { print dll, $3 }' | sort -u)
[ -n "$imports" ] || fail "no imports found"
while read -r dll function; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll) ;;
    *) fail "imports from $dll ($function), a DLL beyond KERNEL32.dll and msvcrt.dll"; continue ;;
  esac
  grep -qix "$dll $function" "$allowed" || fail "imports $dll $function, which is not on the Windows 7 list $allowed"
done <<<"$imports"

[ "$failed" -eq 0 ] || exit 1
echo "$exe: $machine, Windows 7 subsystem, $(wc -l <<<"$imports") imports from KERNEL32.dll and msvcrt.dll, all on the list"
