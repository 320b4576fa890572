# Cross build for 32-bit Windows with Debian's MinGW-w64: the Jet 4.0 OLE DB provider is
# 32-bit only, and a 32-bit program finds it on 64-bit Windows too.
# TEBRIO_MINGW_PREFIX names the folder holding the libraries built for this target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TEBRIO_MINGW_TRIPLET i686-w64-mingw32)
# The posix thread model: std::thread and std::mutex need it with GCC 12; its
# winpthreads is linked in statically like everything else.
set(CMAKE_C_COMPILER ${TEBRIO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEBRIO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TEBRIO_MINGW_TRIPLET}-windres)

if(NOT TEBRIO_MINGW_PREFIX AND DEFINED ENV{TEBRIO_MINGW_PREFIX})
  set(TEBRIO_MINGW_PREFIX $ENV{TEBRIO_MINGW_PREFIX})
endif()
# try_compile projects get these too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TEBRIO_MINGW_PREFIX)

# Our libraries first: a header or archive of the same name in the compiler's own folder
# must not win over the one built for us.
set(CMAKE_FIND_ROOT_PATH ${TEBRIO_MINGW_PREFIX} /usr/${TEBRIO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers from our prefix alone, never from the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${TEBRIO_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# One file per program: the C and C++ run-times and winpthreads are linked in, so only
# Windows' own DLLs are imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# zlib's archive, not its import library, which the platform's own search finds first.
set(ZLIB_USE_STATIC_LIBS ON)
set(ZLIB_LIBRARY /usr/${TEBRIO_MINGW_TRIPLET}/lib/libz.a)
set(ZLIB_INCLUDE_DIR /usr/${TEBRIO_MINGW_TRIPLET}/include)
