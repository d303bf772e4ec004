#!/usr/bin/env bash
# Configures the Windows build in build/windows with the build type given (RelWithDebInfo
# unless told). The toolchain file goes only to a new build folder: CMake keeps it from then
# on, and warns that it was not used when it is given again.
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=()
[ -f build/windows/CMakeCache.txt ] ||
    toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE="${1:-RelWithDebInfo}" "${toolchain[@]}" \
    >/dev/null
