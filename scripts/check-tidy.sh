#!/usr/bin/env bash
# Runs clang-tidy 14 with the checks of .clang-tidy on every .cpp file that git
# lists, and fails on any finding. The compile commands come from two
# configure-only builds: the Linux one with benchmarks and fuzzers (preset
# "tidy", build-tidy/) for everything that builds on Linux, and the mingw-w64
# one (preset "tidy-windows", build-tidy-windows/) for the Windows-only files.
# Two files at a time: clang-tidy takes several minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev libboost-dev libgmp-dev libbenchmark-dev clang-tidy-14 mingw-w64 python3
jobs=${TIDY_JOBS:-2}

cmake --preset tidy >/dev/null
cmake --preset tidy-windows >/dev/null

# The files each compile database holds, by path relative to the source tree.
database_files() {
  python3 -c 'import json, os, sys
root = os.getcwd()
for entry in json.load(open(sys.argv[1])):
    print(os.path.relpath(os.path.join(entry["directory"], entry["file"]), root))' "$1" | sort -u
}
git ls-files '*.cpp' | sort >build-tidy/all-files
database_files build-tidy/compile_commands.json >build-tidy/linux-files
database_files build-tidy-windows/compile_commands.json >build-tidy/windows-files
comm -12 build-tidy/all-files build-tidy/linux-files >build-tidy/linux-checked
comm -23 build-tidy/all-files build-tidy/linux-files | comm -12 - build-tidy/windows-files >build-tidy/windows-checked
missing=$(cat build-tidy/linux-checked build-tidy/windows-checked | sort | comm -23 build-tidy/all-files -)
if [ -n "$missing" ]; then
  echo "in no build, so not checked (add them to a CMakeLists.txt):" $missing >&2
  exit 1
fi

# clang finds mingw-w64's C headers from the compiler's name, but not the
# C++ library of Debian's g++-mingw-w64: its folders, as g++ itself has them.
windows_cxx=$(grep -m1 -o '/usr/bin/[^ ]*mingw32-g++[^ ]*' build-tidy-windows/compile_commands.json)
windows_includes=()
while IFS= read -r folder; do
  windows_includes+=("--extra-arg-before=-isystem$folder")
done < <(echo | "$windows_cxx" -E -x c++ - -v 2>&1 | sed -n '/^#include <...>/,/^End of search/p' | grep '/include/c++' | sed 's/^ *//')

status=0
xargs -a build-tidy/linux-checked -P "$jobs" -n 1 clang-tidy-14 -p build-tidy --quiet || status=1
xargs -a build-tidy/windows-checked -P "$jobs" -n 1 clang-tidy-14 -p build-tidy-windows --quiet "${windows_includes[@]}" || status=1
if [ "$status" -ne 0 ]; then
  echo "clang-tidy found the faults above (checks: .clang-tidy)" >&2
  exit 1
fi
echo "clang-tidy: no findings in $(cat build-tidy/linux-checked build-tidy/windows-checked | wc -l) files"
