# Cross build for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The "posix" thread model: the "win32" one has no std::mutex nor std::thread in this version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(quernel_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${quernel_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${quernel_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${quernel_mingw}-windres)

# Qt for Windows (scripts/qt-windows.sh) is named by -DCMAKE_PREFIX_PATH=ITS_PREFIX: its packages
# are found there, outside the compiler's own root.
set(CMAKE_FIND_ROOT_PATH /usr/${quernel_mingw} ${CMAKE_PREFIX_PATH})
# That Qt's build tools (moc, rcc, uic) are the build machine's own, of the same version
# (Debian's qt6-base-dev-tools).
if(NOT DEFINED QT_HOST_PATH AND EXISTS /usr/lib/qt6/libexec/moc)
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run here under wine (tests through ctest), on Windows as they are.
find_program(QUERNEL_WINE NAMES wine wine64)
if(QUERNEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUERNEL_WINE})
endif()
