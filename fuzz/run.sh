#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time: the settings reader, and
# every reader of the monitor's files with the metrics' writer and the report.
# Usage: fuzz/run.sh [seconds each]   (default 30)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build="$top/build/fuzz"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENVOLT_FUZZ=ON >/dev/null
cmake --build "$build" --target load_settings_fuzz monitor_files_fuzz >/dev/null

# target, its seeds
run() {
    local target=$1 seeds=$2
    mkdir -p "$build/corpus-$target"
    # New inputs go to the build folder; the seeds stay as they are.
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$build/$target-" \
        "$build/corpus-$target" "$seeds" 2>"$build/$target.log" ||
        { tail -40 "$build/$target.log"; exit 1; }
    grep -E '^(stat::number_of_executed_units|Done)' "$build/$target.log" || true
    echo "fuzz: $target, no failure in ${seconds}s"
}
run load_settings_fuzz "$top/fuzz/corpus"
run monitor_files_fuzz "$top/fuzz/monitor_corpus"
