# Shared part of the cross builds for other Linux architectures with Debian's
# cross compilers (g++-<triplet>). Set FUELSWEEP_CROSS_TRIPLET and
# FUELSWEEP_QEMU before including it.
#
# The test programs run under qemu-user (Debian package qemu-user) with the
# target's own C and C++ libraries from Debian multiarch (libc6:<arch> and
# libstdc++6:<arch>): qemu then finds the target's loader where the program
# names it, and the C library finds its character set converters, which the
# console needs.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${FUELSWEEP_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FUELSWEEP_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${FUELSWEEP_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${FUELSWEEP_QEMU})
