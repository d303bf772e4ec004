#!/usr/bin/env bash
# Runs the settings benchmarks natively and prints how the time grows when the input doubles and
# how the loader compares with a bare std::getline read of the same file; then the record's and
# the report's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target settings_bench record_bench >/dev/null
"$build/bench/settings_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/settings_bench.json" --benchmark_out_format=json
python3 - "$build/settings_bench.json" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
def t(name): return runs[name]
pairs = [("BM_SplitText_SeparatorLine", 1 << 20, 2 << 20),
         ("BM_LoadSettings<kLines>", 100000, 200000),
         ("BM_LoadSettings<kSeparators>", 1 << 20, 2 << 20)]
print("\ndoubling the input (target at most 2.2x):")
for name, small, large in pairs:
    print(f"  {name}: {t(f'{name}/{large}') / t(f'{name}/{small}'):.2f}x")
print("loader against the getline baseline (target at most 3x):")
for shape, sizes in (("kLines", (100000, 200000)), ("kSeparators", (1 << 20, 2 << 20))):
    for size in sizes:
        ratio = t(f"BM_LoadSettings<{shape}>/{size}") / t(f"BM_GetlineBaseline<{shape}>/{size}")
        print(f"  {shape}/{size}: {ratio:.2f}x")
PY

# The record and the report (targets: a check recorded in 2 % of a check's own processor time,
# the report in 20 ms from what the monitor holds, in 1 s from the files after a restart).
"$build/bench/record_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/record_bench.json" --benchmark_out_format=json
python3 - "$build/record_bench.json" <<'PY'
import json, sys
runs = {b["run_name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
print("\nthe report against a pass over the same data (processor time):")
for interval in (60, 1):
    made = runs[f"BM_MakeReport/{interval}"]
    passed = runs[f"BM_PassOverTheChecks/{interval}"]
    print(f"  from memory, jg {interval}: {made:.3f} ms, {made / passed:.1f}x the pass "
          f"({passed:.3f} ms; target at most 3x)")
    read = runs[f"BM_ReportFromTheFiles/{interval}"]
    lines = runs[f"BM_ReadTheFilesLineByLine/{interval}"]
    recent = runs[f"BM_RecentChecksFromTheFiles/{interval}"]
    print(f"  from the files, jg {interval}: {read:.3f} ms, {read / lines:.1f}x reading them "
          f"line by line ({lines:.3f} ms; target at most 2x); the last 24 hours' lines "
          f"{recent:.3f} ms of it")
PY

# A month of checks a second apart with clock jumps: every check kept, memory, the report's time
# at day 2 and day 31, a check's recording time (targets in its output).
cmake --build "$build" --target record_month >/dev/null
"$build/bench/record_month" 31
