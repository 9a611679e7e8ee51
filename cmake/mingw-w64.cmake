# Cross-compiles the Windows targets with mingw-w64 for LUMORA_MINGW_ARCH (i686 or x86_64),
# POSIX thread model (std::thread needs it). Included by the toolchain file of each architecture.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LUMORA_MINGW_ARCH})
set(CMAKE_C_COMPILER ${LUMORA_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMORA_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${LUMORA_MINGW_ARCH}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${LUMORA_MINGW_ARCH}-w64-mingw32 ${LUMORA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# GCC cannot align the stack to 32 bytes on Windows (GCC bug 54412): an aligned spill of a
# 256-bit register would fault. The assembler makes every aligned vector move an unaligned one,
# for the project and the libraries built with this file alike.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
