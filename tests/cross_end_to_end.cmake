# Tests of a cross build for another Linux architecture, run under qemu-user:
# the unit tests run through CMAKE_CROSSCOMPILING_EMULATOR like every test
# program; the end-to-end suite of a native build and the table comparison
# run this build's program under qemu. Left out: the kill test and the
# signal test, which need the sweep to fill most of a run, while under qemu
# the emulator's own start takes most of it.
include(against_native_build.cmake)
add_host_end_to_end_tests(end_to_end_under_qemu "Faults.Killed*:InterruptedOnLinux*")
add_native_table_comparison()
