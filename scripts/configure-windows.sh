#!/usr/bin/env bash
# Configures a Windows build with the build type given (RelWithDebInfo unless told) in the
# folder given (build/windows unless told). The toolchain file goes only to a new build folder:
# CMake keeps it from then on, and warns that it was not used when it is given again.
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:-RelWithDebInfo}
build=${2:-build/windows}
toolchain=()
[ -f "$build/CMakeCache.txt" ] ||
    toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${toolchain[@]}" >/dev/null
