# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix thread model), as set up
# by scripts/windows-deps.sh. Usage:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         "-DWINDOWS_DEPS_PREFIXES=$WIN_TCL_PREFIX;$WIN_TK_PREFIX;$WIN_ICU_PREFIX"
#
# The prefixes become find roots, so find_package(TCL) and find_package(ICU) find the
# Windows builds there and never the host's libraries. ICU is a static library with stub
# data: users need U_STATIC_IMPLEMENTATION and must link ICU::data after ICU::uc.
# Programs are linked with -static, so they need no libstdc++/libgcc/libwinpthread DLLs;
# they still need tcl86.dll and tk86.dll beside them (windows_deps_stage does that).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
# The compilers' "-posix" suffix hides the binutils prefix from CMake's guess, so name them.
set(CMAKE_AR ${MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_NM ${MINGW_TRIPLET}-gcc-nm-posix CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${MINGW_TRIPLET}-objcopy CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${MINGW_TRIPLET}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${MINGW_TRIPLET}-strip CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${MINGW_TRIPLET}-dlltool CACHE FILEPATH "")

# Dependency prefixes (a ;-list), also handed to try_compile projects.
set(WINDOWS_DEPS_PREFIXES "${WINDOWS_DEPS_PREFIXES}" CACHE STRING
    "Install prefixes of the Windows builds of Tcl, Tk and ICU (scripts/windows-deps.sh)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WINDOWS_DEPS_PREFIXES)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${WINDOWS_DEPS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static C and C++ runtimes (libgcc, libstdc++, winpthread): no MinGW DLLs to ship.
# Import libraries (libtcl86.dll.a, linked by full path) still bind to the DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Runs Windows test programs (add_test, gtest_discover_tests) under wine when it is there,
# through a script that tries again when wine fails to start a program at all.
# Wine needs a display for Tk (xvfb-run) and a WINEPREFIX; see scripts/windows-deps.sh.
find_program(MINGW_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT MINGW_WINE64)
  find_program(MINGW_WINE64 NAMES wine64 wine)
endif()
if(MINGW_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      bash ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/run_under_wine.sh ${MINGW_WINE64})
endif()
