#!/usr/bin/env bash
# Cross builds for 32-bit x86 and 64-bit ARM Linux with Debian's cross
# compilers, tested under qemu-user: the unit tests (their x87 comparison runs
# on the 32-bit x86 build, whose qemu emulates the x87 unit), the end-to-end
# suite of the native build run on the cross-built program, and the tables of
# random sweeps against the native build's, byte for byte.
#
# The 32-bit Windows executable is built by the same compiler family with the
# same flags as the 32-bit x86 Linux build (SSE2 floats, the extended steps
# without the x87 unit, as on every build); Wine here cannot run 32-bit
# programs, so its arithmetic is proven by this build's tests.
#
# qemu runs the programs with the target's C and C++ libraries from Debian
# multiarch (libc6 and libstdc++6 for i386 and arm64); the C library brings
# the character set converters that the console needs.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/add-architectures.sh i386 arm64
scripts/install-deps.sh cmake g++ make libgtest-dev libgmock-dev libboost-dev libgmp-dev qemu-user \
  g++-i686-linux-gnu g++-aarch64-linux-gnu libc6:i386 libstdc++6:i386 libc6:arm64 libstdc++6:arm64
cmake --preset linux -DFUELSWEEP_WARNINGS_AS_ERRORS=ON
cmake --build --preset linux -j "$(nproc)"

for preset in linux-x86 linux-arm64; do
  echo "--- $preset"
  cmake --preset "$preset" -DFUELSWEEP_WARNINGS_AS_ERRORS=ON -DFUELSWEEP_HOST_END_TO_END_TESTS="$PWD/build/tests/end_to_end_tests" \
    -DFUELSWEEP_NATIVE_PROGRAM="$PWD/build/fuelsweep"
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" --timeout 1200 -j "$(nproc)"
done
