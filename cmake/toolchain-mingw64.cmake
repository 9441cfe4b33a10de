# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads),
# linked statically so the programs need no MinGW DLLs beside them, and runs
# the built programs (tests, try_run) under wine.
#
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/toolchain-mingw64.cmake \
#         -DRADUVAVIRI_BUILD_UI=OFF -DCMAKE_PREFIX_PATH=<prefix of scripts/deps-windows.sh>
#
# The prefix holds pugixml, libcurl (static, TFTP only) and GoogleTest built
# with this same file, and Asio's headers (scripts/deps-windows.sh does that).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Libraries, headers and packages come from the MinGW root and from the
# prefixes given in CMAKE_PREFIX_PATH (as roots of their own, so they are not
# looked for inside the MinGW root), never from the host: the host's
# /usr/include has the Linux build's curl/curl.h and asio.hpp. Programs come
# from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each build has a wine prefix of its own; wine's own chatter is kept out of
# the test output, and it neither asks for Mono nor for Gecko.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine)
