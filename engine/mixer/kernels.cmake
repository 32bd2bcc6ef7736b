# Links and the mixer's numeric kernels.
target_sources(orva_objects PRIVATE
  mixer/mix_params.cpp
  mixer/link.cpp
  mixer/kernels_plain.cpp
  mixer/kernels_sse.cpp
  mixer/kernels_avx2.cpp
  mixer/kernel_choice.cpp
)
# The two kernel sets must round every product and sum on its own to agree
# bit for bit: no fused multiply-add, whatever the target offers. They carry
# most of the mixer's time and are built at -O3 in every build type: their
# per-frame loops need the channel-count tests hoisted out (loop
# unswitching), which -O2 does not do; that alone halves the mixing speed.
set_source_files_properties(mixer/kernels_plain.cpp mixer/kernels_sse.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-O3")
# The AVX2 set chooses its own target inside the file. Windows compilers do
# not align the stack for 32-byte spills, so there the assembler writes every
# aligned vector move as an unaligned one.
if(WIN32)
  set_source_files_properties(mixer/kernels_avx2.cpp
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-O3;-Wa,-muse-unaligned-vector-move")
else()
  set_source_files_properties(mixer/kernels_avx2.cpp PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-O3")
endif()

if(HORAVOX_TESTS)
  horavox_add_test(orva_mixer_kernel_tests
    SOURCES mixer/tests/link_test.cpp mixer/tests/kernels_test.cpp
    LIBS orva_internal)
endif()

# The convert-and-mix benchmark: native, unsanitised builds only, never part
# of ctest. It reaches the kernels directly, so it links the static objects.
if(NOT CMAKE_CROSSCOMPILING AND NOT HORAVOX_SANITIZE)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(orva_mixer_kernels_bench mixer/bench/kernels_bench.cpp)
    target_link_libraries(orva_mixer_kernels_bench PRIVATE orva_internal benchmark::benchmark)
  endif()
endif()
