# Shared part of the cross builds of the Windows executable with Debian's
# mingw-w64 toolchain. Set CMAKE_SYSTEM_PROCESSOR and FUELSWEEP_MINGW_TRIPLET
# before including it. Test programs built here run under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR), where Wine can run them: this machine's
# Wine runs 64-bit programs only.
set(CMAKE_SYSTEM_NAME Windows)
# The POSIX thread model: the C++ library then has std::mutex and friends,
# which GoogleTest needs; the thread library is linked in statically.
set(CMAKE_C_COMPILER ${FUELSWEEP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FUELSWEEP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FUELSWEEP_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FUELSWEEP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine through a small wrapper that sets it up.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
