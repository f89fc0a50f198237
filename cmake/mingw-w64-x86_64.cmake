# Cross-compiles for Windows x64 with Debian's mingw-w64 (posix thread model:
# std::thread and std::mutex need it), statically linked so that the program
# and oci.dll need no DLL but Windows' own.
#
# The dependencies (SQLite, pugixml, libmicrohttpd, GoogleTest, CLI11) come
# from a prefix that scripts/build-windows.sh fills: build-windows/deps of
# this checkout, or QK_WINDOWS_DEPS (environment or cache) when set.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QK_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${QK_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QK_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

if(NOT QK_WINDOWS_DEPS)
  if(DEFINED ENV{QK_WINDOWS_DEPS})
    set(QK_WINDOWS_DEPS $ENV{QK_WINDOWS_DEPS})
  else()
    get_filename_component(QK_WINDOWS_DEPS
        "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps" ABSOLUTE)
  endif()
endif()
# try_compile projects read this file again: hand the prefix on to them.
set(ENV{QK_WINDOWS_DEPS} "${QK_WINDOWS_DEPS}")

set(CMAKE_FIND_ROOT_PATH /usr/${QK_MINGW_TRIPLET} ${QK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${QK_WINDOWS_DEPS})

# pkg-config answers for the Windows prefix only, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${QK_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run under Wine with a kept server.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine.sh" ABSOLUTE)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
