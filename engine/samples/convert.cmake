# Sample converters: their loops are written for the vectoriser, which -O2
# (RelWithDebInfo) runs only with its very cheap cost model; ask for it fully.
# The cost model option is GCC's (clang builds only the fuzz targets).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(samples/convert_copy.cpp samples/convert_matrix.cpp
    PROPERTIES COMPILE_OPTIONS "-ftree-vectorize;-fvect-cost-model=dynamic")
endif()

# The converter benchmark (tools/bench-convert): native, unsanitised builds
# only, and never part of ctest.
if(NOT CMAKE_CROSSCOMPILING AND NOT HORAVOX_SANITIZE)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(orva_convert_bench samples/bench/convert_bench.cpp)
    target_link_libraries(orva_convert_bench PRIVATE orva benchmark::benchmark)
  endif()
endif()
