# Cross build for 64-bit ARM Linux; the programs run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FUELSWEEP_CROSS_TRIPLET aarch64-linux-gnu)
set(FUELSWEEP_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
