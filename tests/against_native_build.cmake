# Tests that hold this build against a native x86-64 Linux build of the same
# source: its end-to-end suite run on this build's program, and the tables of
# both programs compared byte for byte. This build's program runs through its
# emulator (Wine or qemu), if it has one.
set(FUELSWEEP_HOST_END_TO_END_TESTS "" CACHE FILEPATH
    "end_to_end_tests of a native Linux build of this source, to run against this build's program")
set(FUELSWEEP_NATIVE_PROGRAM "" CACHE FILEPATH
    "fuelsweep of a native x86-64 Linux build of this source, whose tables this build's must equal")

# The end-to-end suite in two shards, one for each core.
function(add_host_end_to_end_tests name)
  if(NOT FUELSWEEP_HOST_END_TO_END_TESTS)
    return()
  endif()
  foreach(shard 0 1)
    add_test(NAME ${name}_${shard} COMMAND ${FUELSWEEP_HOST_END_TO_END_TESTS})
    set_tests_properties(${name}_${shard} PROPERTIES
      ENVIRONMENT "FUELSWEEP_PROGRAM=$<TARGET_FILE:fuelsweep>;FUELSWEEP_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR};GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=${shard}"
      TIMEOUT 1200)
  endforeach()
endfunction()

# The same tables as the native build's, on random operator data.
function(add_native_table_comparison)
  if(NOT FUELSWEEP_NATIVE_PROGRAM)
    return()
  endif()
  add_test(NAME SameTablesAsTheNativeBuild
           COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/compare_with_native.sh ${FUELSWEEP_NATIVE_PROGRAM}
                   $<TARGET_FILE:fuelsweep> ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(SameTablesAsTheNativeBuild PROPERTIES TIMEOUT 1200)
endfunction()
