# The tag model: item records and storage, the union tag, the Auto
# functions, the genre table, the tag formats and the file-tail movers.
target_sources(orva_objects PRIVATE
  tags/ape_tag.cpp
  tags/field.cpp
  tags/file_tail.cpp
  tags/generic_names.cpp
  tags/genre.cpp
  tags/id3v1_tag.cpp
  tags/id3v2_frame_ids.cpp
  tags/id3v2_frames.cpp
  tags/id3v2_image.cpp
  tags/id3v2_items.cpp
  tags/id3v2_reader.cpp
  tags/id3v2_tag.cpp
  tags/id3v2_text.cpp
  tags/item_list.cpp
  tags/item_tag.cpp
  tags/name_index.cpp
  tags/stream_io.cpp
  tags/tag_auto.cpp
  tags/tag_exports.cpp
  tags/tail_tags.cpp
  tags/union_tag.cpp
  tags/xiph_tag.cpp
)

if(HORAVOX_TESTS)
  horavox_add_test(orva_tag_tests
    SOURCES tags/tests/field_test.cpp tags/tests/item_tag_test.cpp tags/tests/union_tag_test.cpp
            tags/tests/tag_auto_test.cpp tags/tests/genre_test.cpp tags/tests/tag_exports_test.cpp
            tags/tests/test_tag.cpp tags/tests/tag_streams.cpp tags/tests/file_tail_test.cpp
            tags/tests/item_list_test.cpp
            tags/tests/ape_tag_test.cpp tags/tests/id3v1_tag_test.cpp tags/tests/xiph_tag_test.cpp
            tags/tests/mutagen_test.cpp
            tags/tests/id3v2_test_support.cpp tags/tests/id3v2_tag_test.cpp tags/tests/id3v2_items_test.cpp
            tags/tests/id3v2_mutagen_test.cpp
    LIBS orva_internal)

  # Random tags of every format exchanged with mutagen both ways; the
  # Python side is a script beside the test's sources.
  horavox_add_test(orva_tag_interchange_tests
    SOURCES tags/tests/tag_interchange_random_test.cpp tags/tests/tag_interchange_case.cpp
            tags/tests/tag_interchange_lines.cpp tags/tests/tag_interchange_orva.cpp
            tags/tests/tag_interchange_compare.cpp tags/tests/tag_interchange_fault_test.cpp
            tags/tests/id3v2_test_support.cpp tags/tests/test_tag.cpp tags/tests/tag_streams.cpp
    LIBS orva_internal)
  target_compile_definitions(orva_tag_interchange_tests PRIVATE
    ORVA_TAG_INTERCHANGE_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tags/tests/tag_interchange.py")

  # The fuzz targets (built by the fuzz preset): ID3v2, and one round-trip
  # target per other format from one source.
  horavox_add_fuzzer(orva_id3v2_fuzzer
    SOURCES tags/fuzz/id3v2_fuzzer.cpp
    LIBS orva
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tags/fuzz/corpus/id3v2)
  foreach(format APE ID3V1 XIPH)
    string(TOLOWER ${format} folder)
    horavox_add_fuzzer(orva_${folder}_fuzzer
      SOURCES tags/fuzz/tag_roundtrip_fuzzer.cpp
      LIBS orva
      CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/tags/fuzz/corpus/${folder})
    if(TARGET orva_${folder}_fuzzer)
      target_compile_definitions(orva_${folder}_fuzzer PRIVATE TAG_FORMAT_${format})
    endif()
  endforeach()
endif()

# The tag reading benchmark: native, unsanitised builds only, never part of
# ctest.
if(NOT CMAKE_CROSSCOMPILING AND NOT HORAVOX_SANITIZE AND NOT HORAVOX_TSAN)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(orva_tag_read_bench tags/bench/tag_read_bench.cpp)
    target_link_libraries(orva_tag_read_bench PRIVATE orva benchmark::benchmark)
  endif()
endif()
