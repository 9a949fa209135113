# Cross-building for Windows. ORVIK_MINGW_ARCH is x86_64 or i686.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVIK_MINGW_ARCH)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${ORVIK_MINGW_ARCH})

# The posix variants are the ones that have std::thread.
set(CMAKE_C_COMPILER ${ORVIK_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVIK_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${ORVIK_MINGW_ARCH}-w64-mingw32-windres)

# A binary needs nothing but the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
