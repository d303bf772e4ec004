#!/usr/bin/env bash
# Checks that the sources keep .clang-format, builds everything natively and for Windows, runs
# every test natively and under Wine, saves screenshots of the console's tabs and its tools'
# boxes in artifacts/screenshots, then a short fuzz run. Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/install-deps.sh

echo "== source format (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

echo "== native build and tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native
ctest --test-dir build/native --output-on-failure --timeout 120

echo "== Windows build and tests under Wine"
scripts/configure-windows.sh RelWithDebInfo
cmake --build build/windows
source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start
ctest --test-dir build/windows --output-on-failure --timeout 120
rm -rf "$WINEPREFIX/drive_c/qelconfig"
scripts/screenshots.sh build/windows/bin/Project2.exe artifacts/screenshots
scripts/tool-screenshots.sh build/windows/bin/Project2.exe artifacts/screenshots
wine_session_stop

echo "== fuzzing the settings reader and the readers of the monitor's files"
fuzz/run.sh "${BRENVOLT_FUZZ_SECONDS:-30}"
