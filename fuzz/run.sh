#!/usr/bin/env bash
# Builds the settings reader's fuzz target with clang and runs it for a bounded time.
# Usage: fuzz/run.sh [seconds]   (default 30)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build="$top/build/fuzz"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENVOLT_FUZZ=ON >/dev/null
cmake --build "$build" --target load_settings_fuzz >/dev/null
mkdir -p "$build/corpus"
# New inputs go to the build folder; the seeds stay as they are.
"$build/fuzz/load_settings_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    "$build/corpus" "$top/fuzz/corpus" 2>"$build/fuzz.log" || { tail -40 "$build/fuzz.log"; exit 1; }
grep -E '^(stat::number_of_executed_units|Done)' "$build/fuzz.log" || true
echo "fuzz: no failure in ${seconds}s"
