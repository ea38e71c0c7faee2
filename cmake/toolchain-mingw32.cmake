# Cross-compiles for 32-bit Windows (x86) with MinGW-w64.
set (CMAKE_SYSTEM_PROCESSOR x86)
set (FRETWERK_MINGW_TRIPLE i686-w64-mingw32)
include (${CMAKE_CURRENT_LIST_DIR}/MinGWToolchain.cmake)
# SSE2 as on every x86 machine a current host runs on; without it floats go through the
# x87 unit and would round differently from the 64-bit build.
set (CMAKE_C_FLAGS_INIT   "-msse2 -mfpmath=sse")
set (CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj -msse2 -mfpmath=sse")
