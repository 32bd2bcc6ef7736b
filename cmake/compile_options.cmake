# Warnings, sanitizers and the static Windows runtime, applied to every target.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wno-unused-parameter>")

if(WIN32)
  # The program folder must not need mingw's runtime DLLs.
  set(HORAVOX_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
  add_link_options(${HORAVOX_STATIC_RUNTIME})
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

if(NOT WIN32)
  # 64-bit file offsets, sizes and inode numbers in every POSIX call, also
  # in 32-bit builds: readdir fails with EOVERFLOW there on file systems with
  # 64-bit inode numbers, and files may pass 2 GiB.
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

if(HORAVOX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(HORAVOX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(HORAVOX_FUZZ)
  # Every object is instrumented for coverage, ASan and UBSan; only the
  # fuzzer executables link libFuzzer's main (cmake/fuzzing.cmake). UBSan
  # only prints and goes on unless its checks abort, and libFuzzer keeps an
  # input only when the run dies.
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
