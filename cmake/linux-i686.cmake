# Cross build for 32-bit x86 Linux. This machine's kernel refuses to run
# 32-bit programs itself, so they run under qemu-i386. The project's CMake
# gives this target SSE2 float arithmetic (see CMakeLists.txt).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FUELSWEEP_CROSS_TRIPLET i686-linux-gnu)
set(FUELSWEEP_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
