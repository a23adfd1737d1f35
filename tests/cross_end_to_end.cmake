# Tests of a cross build for another Linux architecture, run under qemu-user:
# the unit tests run through CMAKE_CROSSCOMPILING_EMULATOR like every test
# program; the end-to-end suite of a native build and the table comparison
# run this build's program under qemu. The tests that need the program run
# natively (a preloaded library, a sweep that fills the run's time) skip,
# saying so (e2e::whyNotHere).
include(against_native_build.cmake)
add_host_end_to_end_tests(end_to_end_under_qemu)
add_native_table_comparison()
