#!/usr/bin/env bash
# The monitor's processor time per check and peak memory, beside curl fetching the same page as
# often, a process that fetches it once through WinHTTP and idles (the floor), and an idle Win32
# process, in one run. Only this run's processes are measured, whatever else runs on the
# machine. Usage: bench/monitor.sh [short_s] [long_s]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
short=${1:-5}
long=${2:-25}
build=build/windows-release
scripts/configure-windows.sh Release "$build"
cmake --build "$build" --target brenvolt-monitor monitor_bench idle_process winhttp_floor >/dev/null

site=$(mktemp -d)
printf '<html><body>%s welcome</body></html>\n' "$(head -c 20000 /dev/zero | tr '\0' 'x')" >"$site/index.html"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" </dev/null >/dev/null 2>"$site/access.log" &
server=$!
source scripts/wine-session.sh
cleanup() { wine_session_stop; kill "$server" 2>/dev/null || true; rm -rf "$site"; }
trap cleanup EXIT
wine_session_start
url="http://127.0.0.1:$port/index.html"
sleep 0.5

mkdir -p "$WINEPREFIX/drive_c/qelconfig"
printf '2`url`%s\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`5\r\n2`err`3\r\n2`cpu`101\r\n2`mem`101\r\n' "$url" \
    >"$WINEPREFIX/drive_c/qelconfig/brenvolt.txt"

# Processor time and peak resident memory as Linux counts them for the process that Wine runs
# a program in (the work wineserver does for it is not in there).
source bench/wine_processes.sh

# Runs the monitor for $1 seconds; prints "<cpu_ms> <peak_kb> <checks>".
run_monitor() {
    local before after pid cpu peak
    before=$(grep -c 'GET /index.html' "$site/access.log" || true)
    wine "$build/bin/brenvolt-monitor.exe" </dev/null >/dev/null 2>&1 &
    local started=$!
    pid=$(wait_for_pid brenvolt-monitor.exe)
    [ -n "$pid" ] || { echo "the monitor did not start" >&2; exit 1; }
    sleep "$1"
    cpu=$(cpu_ms "$pid")
    peak=$(peak_kb "$pid")
    wine "$build/bench/monitor_bench.exe" stop </dev/null >/dev/null 2>&1
    wait "$started" || true
    after=$(grep -c 'GET /index.html' "$site/access.log" || true)
    echo "$cpu $peak $((after - before))"
}
read -r cpu_short peak_short checks_short <<<"$(run_monitor "$short")"
read -r cpu_long peak_long checks_long <<<"$(run_monitor "$long")"
# Peak memory of a program that settles and waits: "<peak_kb>".
idle_peak_of() {
    local name=$1 pid
    shift
    wine "$build/bench/$name" "$@" </dev/null >/dev/null 2>&1 &
    local started=$!
    pid=$(wait_for_pid "$name")
    sleep 2
    peak_kb "$pid"
    kill "$pid"
    wait "$started" || true
}
idle_peak=$(idle_peak_of idle_process.exe)
floor_peak=$(idle_peak_of winhttp_floor.exe "$url")

fetches=$((checks_long - checks_short))
curl_ms=$(python3 - "$url" "$fetches" <<'PY'
import resource, subprocess, sys
url, n = sys.argv[1], int(sys.argv[2])
for _ in range(n):
    subprocess.run(["curl", "-s", "-o", "/dev/null", url], check=True)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{(r.ru_utime + r.ru_stime) * 1000:.1f}")
PY
)
python3 - <<PY
per_check = ($cpu_long - $cpu_short) / max(1, $fetches)
per_curl = $curl_ms / max(1, $fetches)
print(f"monitor: {$checks_short} checks {$cpu_short:.0f} ms cpu, {$checks_long} checks {$cpu_long:.0f} ms cpu")
print(f"monitor processor time per check: {per_check:.2f} ms (the difference of the two runs)")
print(f"curl processor time per fetch:    {per_curl:.2f} ms ({$fetches} fetches, process start included)")
print(f"ratio monitor/curl: {per_check / per_curl:.2f}x (target at most 2x)")
peak = max($peak_short, $peak_long)
print(f"peak resident memory: monitor {peak / 1024:.1f} MB")
print(f"  WinHTTP floor (one fetch, then idle) {$floor_peak / 1024:.1f} MB: ratio {peak / $floor_peak:.2f}x (target at most 1.15x)")
print(f"  idle Win32 process {$idle_peak / 1024:.1f} MB: ratio {peak / $idle_peak:.2f}x")
PY
