# The text converter: coder table, conversions, byte-order marks.
target_sources(orva_objects PRIVATE
  text/coder_table.cpp
  text/text_convert.cpp
  text/text_exports.cpp
  text/byte_order_mark.cpp
  text/static_text.cpp
  ${ORVA_PLATFORM_DIR}/code_page.cpp
)

if(HORAVOX_TESTS)
  horavox_add_test(orva_text_tests
    SOURCES text/tests/coder_table_test.cpp text/tests/byte_order_mark_test.cpp text/tests/text_convert_test.cpp
            text/tests/code_page_test.cpp text/tests/static_text_test.cpp
    LIBS orva)
  # Installs an allocator of its own, which needs a process of its own.
  horavox_add_test(orva_text_allocator_tests
    SOURCES text/tests/text_allocator_test.cpp
    LIBS orva)
  horavox_add_fuzzer(orva_text_fuzzer
    SOURCES text/fuzz/text_fuzzer.cpp
    LIBS orva
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/text/fuzz/corpus)
endif()
