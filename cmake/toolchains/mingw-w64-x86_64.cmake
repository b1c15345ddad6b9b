# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model, so std::thread and
# std::mutex work), tests run through Wine.
#
# The GCC runtime is linked statically so the programs start without libgcc_s_seh-1.dll,
# libstdc++-6.dll and libwinpthread-1.dll beside them. Qt and GoogleTest built for Windows by
# scripts/build-windows-deps are found in RACHOWNIKI_WINDOWS_CACHE (the same default as there).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{RACHOWNIKI_WINDOWS_CACHE})
    set(_cache "$ENV{RACHOWNIKI_WINDOWS_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(_cache "$ENV{XDG_CACHE_HOME}/rachowniki/windows")
else()
    set(_cache "$ENV{HOME}/.cache/rachowniki/windows")
endif()
set(RACHOWNIKI_WINDOWS_CACHE "${_cache}" CACHE PATH "Qt and GoogleTest built for Windows")

# Host programs (moc, rcc, uic, wine) come from Debian; libraries, headers and packages only from
# the mingw sysroot and the Windows cache.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} "${RACHOWNIKI_WINDOWS_CACHE}/qt"
    "${RACHOWNIKI_WINDOWS_CACHE}/gtest")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static makes the driver take the static winpthread for the thread library it adds last, so
# only the parts of it in use are linked. (Forcing the whole archive in before the objects also
# brought winpthread's own version resource, which then came first in every program and DLL.)
# Windows' own libraries stay DLLs: their import libraries are static archives too.
set(_static_runtime "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_static_runtime}")

# Qt's own cross-build reads these to find Debian's host tools of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# CTest and gtest_discover_tests run the test programs through Wine.
find_program(_wine NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_wine}" CACHE FILEPATH "")
