#!/usr/bin/env bash
# The monitor's processor time per check and peak memory, beside curl fetching the same page as
# often, a process that fetches it once through WinHTTP and idles (the floor), and an idle Win32
# process, in one run. Only this run's processes are measured, whatever else runs on the
# machine. Usage: bench/monitor.sh [start-up_s] [measured_s]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
short=${1:-5}
long=${2:-25}
build=build/windows-release
scripts/configure-windows.sh Release "$build"
cmake --build "$build" --target brenvolt-monitor monitor_bench idle_process winhttp_floor \
    metrics_bench >/dev/null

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

# One run of the monitor: after $1 seconds of start-up, the processor time of its own process
# and of the prefix's wineserver and the checks the server saw, then the same after $2 seconds
# more; prints "<cpu_ms> <server_ms> <checks> <cpu_ms> <server_ms> <checks> <peak_kb>". The
# monitor is the process of this prefix whose command line holds its program (bench/wine_processes.sh);
# the wineserver does the sockets' work on its behalf, so it is measured beside it.
run_monitor() {
    local pid server
    wine "$build/bin/brenvolt-monitor.exe" </dev/null >/dev/null 2>&1 &
    local started=$!
    pid=$(wait_for_pid brenvolt-monitor.exe)
    [ -n "$pid" ] || { echo "the monitor did not start" >&2; exit 1; }
    server=$(own_pid wineserver)
    echo "measuring process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" | sed 's/ *$//')), wineserver $server" >&2
    sample() {
        echo "$(cpu_ms "$pid") $(cpu_ms "$server") $(grep -c 'GET /index.html' "$site/access.log" || true)"
    }
    sleep "$1"
    local first second
    first=$(sample)
    sleep "$2"
    second=$(sample)
    local peak
    peak=$(peak_kb "$pid")
    wine "$build/bench/monitor_bench.exe" stop </dev/null >/dev/null 2>&1
    wait "$started" || true
    echo "$first $second $peak"
}
read -r cpu_start server_start checks_start cpu_end server_end checks_end peak <<<"$(run_monitor "$short" "$long")"
# The same with a heartbeat to the same server (one at the start, then at most one a minute).
printf '2`xturl`%s?s={status}\r\n' "$url" >"$WINEPREFIX/drive_c/qelconfig/brenvoltmore.txt"
read -r _ _ _ _ _ _ heartbeat_peak <<<"$(run_monitor "$short" 5)"
grep -q 'GET /index.html?s=' "$site/access.log" || { echo "no heartbeat was heard" >&2; exit 1; }
rm "$WINEPREFIX/drive_c/qelconfig/brenvoltmore.txt"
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

# The metrics file as the monitor writes it (after a check, when due), 2000 times in a row: processor time in
# its process and the wineserver, less the same program's start and end with no writes.
metrics_run() {
    local writes=$1 server before
    server=$(own_pid wineserver)
    before=$(cpu_ms "$server")
    python3 - "$build/bench/metrics_bench.exe" "C:\\qelconfig\\" "$writes" <<'PY'
import resource, subprocess, sys
subprocess.run(["wine", sys.argv[1], sys.argv[2], sys.argv[3]], check=True,
               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{(r.ru_utime + r.ru_stime) * 1000:.1f}", end=" ")
PY
    echo "$(awk -v a="$before" -v b="$(cpu_ms "$server")" 'BEGIN {printf "%.1f", b - a}')"
}
read -r metrics_none metrics_none_server <<<"$(metrics_run 0)"
read -r metrics_many metrics_many_server <<<"$(metrics_run 2000)"
floor_peak=$(idle_peak_of winhttp_floor.exe "$url")

fetches=$((checks_end - checks_start))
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
checks = max(1, $fetches)
per_check = ($cpu_end - $cpu_start) / checks
per_server = ($server_end - $server_start) / checks
per_curl = $curl_ms / checks
print(f"monitor: {$fetches} checks in {$long} s after {$short} s of start-up")
print(f"monitor processor time per check: {per_check:.2f} ms in its own process, "
      f"{per_server:.2f} ms in the wineserver, {per_check + per_server:.2f} ms together")
print(f"curl processor time per fetch:    {per_curl:.2f} ms ({$fetches} fetches, process start included)")
print(f"ratio monitor/curl: {(per_check + per_server) / per_curl:.2f}x (target at most 2x)")
print(f"peak resident memory: monitor {$peak / 1024:.1f} MB")
print(f"  WinHTTP floor (one fetch, then idle) {$floor_peak / 1024:.1f} MB: ratio {$peak / $floor_peak:.2f}x (target at most 1.15x)")
print(f"  with a heartbeat {$heartbeat_peak / 1024:.1f} MB: ratio {$heartbeat_peak / $floor_peak:.2f}x the floor")
print(f"  idle Win32 process {$idle_peak / 1024:.1f} MB: ratio {$peak / $idle_peak:.2f}x")
per_write = (($metrics_many - $metrics_none) + ($metrics_many_server - $metrics_none_server)) / 2000
# At jg 1 with nothing a reader acts on changing, the file is written every 15th check.
per_check_write = per_write / 15
print(f"metrics file: {per_write:.3f} ms a write with the wineserver's part; at jg 1 one write in "
      f"15 checks, {per_check_write:.3f} ms a check, "
      f"{100 * per_check_write / (per_check + per_server):.2f}% of a check (target at most 1%)")
PY
