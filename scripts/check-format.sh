#!/usr/bin/env bash
# Fails when a C++ file of the repository (as git lists it) is not laid out as
# .clang-format says, and shows what clang-format would change. To reformat:
#   git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format-14

unformatted=()
while IFS= read -r file; do
  if ! clang-format-14 --dry-run --Werror "$file" 2>/dev/null; then
    unformatted+=("$file")
    clang-format-14 "$file" | diff -u --label "$file" --label "$file (clang-format)" "$file" - | head -n 40 || true
  fi
done < <(git ls-files '*.cpp' '*.h')

if [ ${#unformatted[@]} -ne 0 ]; then
  echo "not formatted as .clang-format says (${#unformatted[@]} files): ${unformatted[*]}" >&2
  exit 1
fi
echo "every C++ file is formatted as .clang-format says"
