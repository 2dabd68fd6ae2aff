# 64-bit Windows with Debian's MinGW-w64 cross compiler (posix threads, for std::thread and
# std::jthread). PILOT_MINGW_PREFIX is the folder where scripts/windows_deps.sh installed the
# libraries Debian does not ship for MinGW; scripts/build.sh windows passes it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PILOT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PILOT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PILOT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PILOT_MINGW_TRIPLET}-windres)

# Headers and libraries only from the MinGW sysroot (zlib: libz-mingw-w64-dev) and the prefix;
# programs (pkg-config, python) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PILOT_MINGW_TRIPLET} ${PILOT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PILOT_MINGW_PREFIX PILOT_WINEPREFIX)
if(PILOT_MINGW_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${PILOT_MINGW_PREFIX}/lib/pkgconfig:${PILOT_MINGW_PREFIX}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# The programs carry their C and C++ runtimes, so they start without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Tests (and the listing of their cases) run as Windows programs under Debian's Wine, in the
# prefix scripts/windows_wine.sh made.
find_program(PILOT_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PILOT_WINE AND PILOT_WINEPREFIX)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${PILOT_WINEPREFIX} WINEDEBUG=-all ${PILOT_WINE})
endif()
