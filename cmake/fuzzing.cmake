# horavox_add_fuzzer(name SOURCES ... LIBS ... CORPUS seed-folder): a libFuzzer
# target, built only with HORAVOX_FUZZ (preset fuzz) by the target fuzzers.
# ctest runs it (label fuzz) for HORAVOX_FUZZ_SECONDS over a working copy of
# the seed corpus; a crash leaves its input in <build>/fuzz-crashes/<name>/,
# which is to be kept as a regression case beside the seeds.
set(HORAVOX_FUZZ_SECONDS 60 CACHE STRING "How long ctest runs each fuzz target")
add_custom_target(fuzzers)
function(horavox_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT HORAVOX_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  set(crashes ${CMAKE_BINARY_DIR}/fuzz-crashes/${name}/)
  file(MAKE_DIRECTORY ${work} ${crashes})
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${HORAVOX_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 -artifact_prefix=${crashes} ${work} ${F_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 900)
endfunction()
