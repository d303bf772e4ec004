#!/usr/bin/env bash
# Start-up to the window shown and peak memory: the console beside the same window built in
# plain Win32 calls and beside a bare Win32 window, under the same Wine in one run, on a virtual
# display. The ratio judged is the median of the rounds' ratios: under Wine one start-up varies by
# a tenth from the next. Usage: bench/startup.sh [rounds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
rounds=${1:-31}
build=build/windows-release
scripts/configure-windows.sh Release "$build"
cmake --build "$build" --target Project2 same_layout_window bare_window startup_bench >/dev/null
source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start
wine "$build/bench/startup_bench.exe" "$rounds" "$build/bin/Project2.exe" \
    "$build/bench/same_layout_window.exe" "$build/bench/bare_window.exe" | tee "$build/startup.txt"
ratio=$(sed -n 's/^beside same_layout_window.exe *start-up ratio \([0-9.]*\)x.*/\1/p' "$build/startup.txt")
echo "the console's start-up beside the same three-tab window: ${ratio}x (target at most 1.10x)"
