# Shared part of the MinGW-w64 cross toolchains: Debian's POSIX-thread compilers (the
# framework needs std::thread and std::mutex), the target's system root, and static runtime
# libraries so that a DLL needs nothing beside it but the system's own libraries.
# The including file sets FRETWERK_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_VERSION 10)

set (CMAKE_C_COMPILER   ${FRETWERK_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${FRETWERK_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER  ${FRETWERK_MINGW_TRIPLE}-windres)

# The target's headers and libraries, plus whatever the caller adds (the third-party
# libraries built for the target). Programs always come from the build machine.
list (APPEND CMAKE_FIND_ROOT_PATH /usr/${FRETWERK_MINGW_TRIPLE} ${FRETWERK_TARGET_PREFIX})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Import libraries (.dll.a) would pull in the MinGW runtime DLLs; prefer archives.
set (CMAKE_FIND_LIBRARY_SUFFIXES .a)

# libgcc, libstdc++ and winpthread go into every binary.
set (CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The framework's larger units exceed the section limit of the default object format.
set (CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
