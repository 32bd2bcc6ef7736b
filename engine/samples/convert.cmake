# Sample converters: their loops are written for the vectoriser, which -O2
# (RelWithDebInfo) runs only with its very cheap cost model; ask for it fully.
# The cost model option is GCC's (clang builds only the fuzz targets).
# The SSSE3 and AVX2 kernels are the only files built for more than the
# baseline; the converters call them only where the processor has them.
# Windows compilers do not align the stack for 32-byte spills, so the
# assembler writes every aligned vector move as an unaligned one there.
target_sources(orva_objects PRIVATE samples/convert_ssse3.cpp samples/convert_avx2.cpp)
set_source_files_properties(samples/convert_ssse3.cpp PROPERTIES COMPILE_OPTIONS "-mssse3")
if(WIN32)
  set_source_files_properties(samples/convert_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-Wa,-muse-unaligned-vector-move")
else()
  set_source_files_properties(samples/convert_avx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2")
endif()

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
