# Cross build for 64-bit ARM Linux; the programs run under qemu-aarch64.
# long double is a 128-bit quad there, so the sweep's extended steps are
# computed in software.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FUELSWEEP_CROSS_TRIPLET aarch64-linux-gnu)
set(FUELSWEEP_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
