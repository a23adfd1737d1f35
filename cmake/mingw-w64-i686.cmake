# The 32-bit Windows executable (x86), for 32-bit Windows 7 and later; it
# runs on 64-bit Windows too. It is built with the same flags as the 32-bit
# Linux build, whose tests run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FUELSWEEP_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
