# GoogleTest from Debian's source package, built with the project's own
# compiler so the same suite runs natively and under Wine.
set(HORAVOX_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${HORAVOX_GOOGLETEST_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${HORAVOX_GOOGLETEST_DIR} (apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${HORAVOX_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# horavox_add_test(name SOURCES ... LIBS ... [LABELS ...] [ARGS ...]): one GoogleTest
# executable, run by ctest directly (natively) or through the Wine runner
# (win64). A test labelled tsan is also built by the target tsan_tests, which
# the ThreadSanitizer preset builds and runs on its own. A test labelled
# realtime plays real-time sound or drives windows of another process: under
# Wine on a loaded machine it may miss a deadline once, and only such a test
# gets a second run in tools/test-all.
add_custom_target(tsan_tests)
function(horavox_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # What a test puts before a program of the build to start it: the
  # emulator of a Linux build for another processor (i386 through QEMU),
  # nothing natively. Programs under Wine start Windows programs themselves.
  if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT WIN32)
    target_compile_definitions(${name} PRIVATE HORAVOX_TEST_LAUNCHER="${CMAKE_CROSSCOMPILING_EMULATOR}")
  else()
    target_compile_definitions(${name} PRIVATE HORAVOX_TEST_LAUNCHER="")
  endif()
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()   # win32: built and inspected only
  endif()
  # Tests run in the program folder, where the libraries and data files are.
  add_test(NAME ${name} COMMAND ${name} ${T_ARGS} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if("tsan" IN_LIST T_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()
