# The mixing engine: engine and mixer thread, sources, inputs, outputs, the pump.
target_sources(orva_objects PRIVATE
  mixer/engine.cpp
  mixer/engine_sources.cpp
  mixer/source.cpp
  mixer/published_status.cpp
  mixer/source_exports.cpp
  mixer/input.cpp
  mixer/input_memory.cpp
  mixer/input_decoder.cpp
  mixer/device_part.cpp
  mixer/input_device.cpp
  mixer/input_cache.cpp
  mixer/virtual_stage.cpp
  mixer/owned.cpp
  mixer/output.cpp
  mixer/output_memory.cpp
  mixer/output_device.cpp
  mixer/output_encoder.cpp
  mixer/pump.cpp
  mixer/pan_table.cpp
  mixer/link_3d.cpp
  mixer/listener.cpp
  mixer/input_3d.cpp
  mixer/group.cpp
  mixer/group_fill.cpp
  mixer/group_exports.cpp
  mixer/group_3d.cpp
  ${ORVA_PLATFORM_DIR}/thread.cpp
)
if(WIN32)
  # timeGetTime: the millisecond clock of the mixer thread.
  target_link_libraries(orva_objects PUBLIC winmm)
endif()

if(HORAVOX_TESTS)
  horavox_add_test(orva_mixing_tests
    SOURCES mixer/tests/mixing_test.cpp mixer/tests/engine_test.cpp mixer/tests/virtual_stage_test.cpp
            mixer/tests/later_dsp_test.cpp mixer/tests/spatial_test.cpp
            mixer/tests/group_test.cpp mixer/tests/offline_test.cpp mixer/tests/published_status_test.cpp
    LIBS orva_internal
    LABELS tsan)
  # Callers and the mixer thread at once; meant for ThreadSanitizer.
  horavox_add_test(orva_mixer_stress_tests
    SOURCES mixer/tests/stress_test.cpp
    LIBS orva
    LABELS tsan)
endif()

# The pump benchmark: native, unsanitised builds only, and never part of ctest.
if(NOT CMAKE_CROSSCOMPILING AND NOT HORAVOX_SANITIZE AND NOT HORAVOX_TSAN)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(orva_pump_bench mixer/bench/pump_bench.cpp)
    target_link_libraries(orva_pump_bench PRIVATE orva_internal benchmark::benchmark)
  endif()
  # The whole engine, its own mixer thread and a polling host (tools/bench-engine);
  # beside it OpenAL Soft's loopback rendering of the same inputs, when found.
  add_executable(orva_engine_bench mixer/bench/engine_bench.cpp)
  target_link_libraries(orva_engine_bench PRIVATE orva)
  find_package(OpenAL QUIET)
  if(OPENAL_FOUND)
    # FindOpenAL's include folder holds al.h itself.
    target_include_directories(orva_engine_bench PRIVATE ${OPENAL_INCLUDE_DIR})
    target_link_libraries(orva_engine_bench PRIVATE ${OPENAL_LIBRARY})
    target_compile_definitions(orva_engine_bench PRIVATE ORVA_BENCH_OPENAL)
  endif()
endif()

if(HORAVOX_TESTS)
  # Decoder inputs over pcmfeed.dll and the recordings in the program folder.
  horavox_add_test(orva_decoder_source_tests
    SOURCES mixer/tests/decoder_input_test.cpp
    LIBS orva_internal)
  add_dependencies(orva_decoder_source_tests pcmfeed lingpak_recordings)
  horavox_add_test(orva_device_source_tests
    SOURCES mixer/tests/device_source_test.cpp
    LIBS orva_internal)

  # An encoder plug-in for the tests of encoder outputs; like the loader's
  # test plug-ins it links nothing of orva.
  add_library(tp_encoder MODULE mixer/tests/test_encoder_plugin.cpp)
  target_include_directories(tp_encoder PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(tp_encoder PROPERTIES PREFIX "" SUFFIX ".dll")
  if(NOT WIN32)
    target_link_options(tp_encoder PRIVATE -Wl,--no-undefined)
  endif()
  horavox_add_test(orva_encoder_output_tests
    SOURCES mixer/tests/encoder_output_test.cpp
    LIBS orva_internal)
  add_dependencies(orva_encoder_output_tests tp_encoder)
endif()
