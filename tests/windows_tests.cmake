# Tests of the Windows build; CTest runs the Windows programs under Wine.

# A test program (name.cpp) that runs the built fuelsweep.exe, named to it by
# FUELSWEEP_PROGRAM_PATH; the other arguments are the libraries it links.
function(add_program_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_compile_definitions(${name} PRIVATE FUELSWEEP_PROGRAM_PATH="$<TARGET_FILE:fuelsweep>")
  add_dependencies(${name} fuelsweep)
  add_sharded_gtest(${name})
endfunction()

# The program's number reading and digit conversion against the C runtime's.
add_executable(windows_runtime_test windows_runtime_test.cpp)
target_link_libraries(windows_runtime_test PRIVATE fuelsweep_core GTest::gtest_main)
add_sharded_gtest(windows_runtime_test)

# The version record and the application manifest of the built .exe.
add_program_test(version_record_test GTest::gtest_main version)

# The wait for a key takes the interpreter from the system folder.
add_program_test(windows_wait_test fuelsweep_core GTest::gtest_main)

# out.txt held open by another program, as Excel holds it.
add_program_test(windows_held_table_test fuelsweep_core GTest::gtest_main)

# in.txt missing where Windows hides the cause: a program started inside a
# ZIP, an in.txt another program holds.
add_program_test(windows_missing_in_txt_test fuelsweep_core GTest::gtest_main)

# A console write that a request cancels goes on with what is left; after a
# closing request, a console that hangs is given up.
add_executable(windows_console_write_test windows_console_write_test.cpp)
target_link_libraries(windows_console_write_test PRIVATE fuelsweep_console GTest::gtest_main)
add_sharded_gtest(windows_console_write_test)

# Every console event mid-sweep, a write to out.txt that hangs, a hidden or
# system out.txt.
add_program_test(windows_run_end_test fuelsweep_console GTest::gtest_main)

# The package: the ZIP that CPack makes holds the .exe, the sample in.txt and
# the read-me in Windows-1251 with CR LF line ends.
add_test(NAME windows_package
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_package.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                 fuelsweep-${PROJECT_VERSION}-windows-x64.zip)
# The .exe starts on Windows 7 and later: machine, subsystem version, imports.
add_test(NAME windows_executable
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_executable.sh $<TARGET_FILE:fuelsweep> x64 ${CMAKE_OBJDUMP})

# A clean build of both packages in a folder of its own gives the bytes of
# this build and of the 32-bit one beside it.
add_test(NAME windows_packages_reproducible
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_reproducible_windows_packages.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(windows_packages_reproducible PROPERTIES TIMEOUT 1800)

# The 32-bit .exe (the "windows-x86" preset), which Wine here cannot run: its
# version record and manifest read by this build's test, its package and its
# header and imports. Its arithmetic is that of the 32-bit x86 Linux build, same
# compiler and flags, whose tests run under qemu-i386 (scripts/suites/50-cross.sh).
set(FUELSWEEP_WINDOWS_X86_BUILD "" CACHE PATH "Build folder of the 32-bit Windows executable, to check from here")
if(FUELSWEEP_WINDOWS_X86_BUILD)
  set(x86_exe ${FUELSWEEP_WINDOWS_X86_BUILD}/fuelsweep.exe)
  add_test(NAME windows_x86_version_record_and_manifest COMMAND version_record_test)
  set_tests_properties(windows_x86_version_record_and_manifest PROPERTIES ENVIRONMENT "FUELSWEEP_PROGRAM=${x86_exe}")
  add_test(NAME windows_x86_package
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_package.sh ${FUELSWEEP_WINDOWS_X86_BUILD} ${CMAKE_SOURCE_DIR}
                   fuelsweep-${PROJECT_VERSION}-windows-x86.zip)
  find_program(FUELSWEEP_I686_OBJDUMP i686-w64-mingw32-objdump REQUIRED)
  add_test(NAME windows_x86_executable
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_executable.sh ${x86_exe} i386 ${FUELSWEEP_I686_OBJDUMP})
endif()

# The end-to-end suite of a Linux build, run against the .exe under Wine, and
# the tables of both compared. The suite's runner checks the Windows
# differences (CR LF line ends, the interpreter's own pause prompt); the tests
# of Linux itself (the terminal's character set, the pseudo-terminal, Linux
# resource limits, signals and users) skip, saying so (e2e::whyNotHere).
include(against_native_build.cmake)
add_host_end_to_end_tests(end_to_end_under_wine)
add_native_table_comparison()

# The record's files at the system level: the journal's lock between two
# processes (windows_lock_holder holds it), names already taken, a journal
# without its last line end or held by another program.
add_executable(windows_lock_holder windows_lock_holder.cpp)
target_link_libraries(windows_lock_holder PRIVATE fuelsweep_core)
add_executable(windows_record_files_test windows_record_files_test.cpp)
target_link_libraries(windows_record_files_test PRIVATE fuelsweep_core GTest::gtest_main)
target_compile_definitions(windows_record_files_test PRIVATE
                           FUELSWEEP_LOCK_HOLDER_PATH="$<TARGET_FILE:windows_lock_holder>")
add_dependencies(windows_record_files_test windows_lock_holder)
add_sharded_gtest(windows_record_files_test)

# The pages the .exe keeps, printed by headless Chromium as the Linux
# build's are (check_protocol_in_browser.sh); its console is Windows-1251.
add_test(NAME protocol_prints_on_one_page_from_the_exe
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_protocol_in_browser.sh
                 "${PROJECT_SOURCE_DIR}/cmake/wine-run.sh $<TARGET_FILE:fuelsweep>" ${PROJECT_SOURCE_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR} CP1251)
set_tests_properties(protocol_prints_on_one_page_from_the_exe PROPERTIES SKIP_RETURN_CODE 77)
