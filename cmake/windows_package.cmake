# The ZIP an operator downloads: the program, a sample in.txt and a short
# read-me in Russian, in Windows-1251 with CR LF line ends as Notepad expects.
set(FUELSWEEP_README_WINDOWS ${CMAKE_BINARY_DIR}/readme.txt)
add_custom_command(
  OUTPUT ${FUELSWEEP_README_WINDOWS}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/to-windows-text.sh ${CMAKE_SOURCE_DIR}/packaging/readme.txt
          ${FUELSWEEP_README_WINDOWS}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/readme.txt ${CMAKE_SOURCE_DIR}/scripts/to-windows-text.sh
  COMMENT "Read-me in Windows-1251 with CR LF")
add_custom_target(windows_readme ALL DEPENDS ${FUELSWEEP_README_WINDOWS})

install(TARGETS fuelsweep RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/examples/in.txt ${FUELSWEEP_README_WINDOWS} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME fuelsweep)
set(CPACK_PACKAGE_VENDOR "Quenbrik Lab.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# fuelsweep-<version>-windows-x64.zip or -windows-x86.zip.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME windows-x64)
else()
  set(CPACK_SYSTEM_NAME windows-x86)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
