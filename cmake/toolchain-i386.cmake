# The native tree as 32-bit x86 Linux code: the product's pointer size,
# record layouts and SSE2 floating point, so that the engine's 32-bit
# arithmetic and records run somewhere. These machines cannot execute
# 32-bit code themselves; the tests run through user-mode QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_C_FLAGS_INIT   "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
find_program(HORAVOX_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HORAVOX_QEMU_I386})
