#!/usr/bin/env bash
# The monitor as a service beside the user's process, in one run under Wine:
#  - the time from Pause to the monitor's end while a check waits on a page that never answers
#    (the page time-out is 60 s), for both kinds, as the median of several stops;
#  - the peak resident memory of each kind after the same checks of the same page.
# Only the processes of this run's own prefix are measured. Usage: bench/service.sh [rounds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
rounds=${1:-5}
build=build/windows-release
scripts/configure-windows.sh Release "$build"
cmake --build "$build" --target brenvolt-monitor monitor_bench >/dev/null
monitor=$build/bin/brenvolt-monitor.exe

site=$(mktemp -d)
printf '<html><body>%s welcome</body></html>\n' "$(head -c 20000 /dev/zero | tr '\0' 'x')" >"$site/index.html"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
page_port=$(free_port)
hang_port=$(free_port)
python3 -m http.server "$page_port" --bind 127.0.0.1 --directory "$site" </dev/null >/dev/null 2>&1 &
page_server=$!
# Accepts every connection and never answers.
python3 -c "
import socket, sys
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', $hang_port)); s.listen(64); held = []
while True: held.append(s.accept()[0])
" </dev/null >/dev/null 2>&1 &
hang_server=$!
source scripts/wine-session.sh
cleanup() {
    wine "$monitor" --uninstall-service </dev/null >/dev/null 2>&1 || true
    wine_session_stop
    kill "$page_server" "$hang_server" 2>/dev/null || true
    rm -rf "$site"
}
trap cleanup EXIT
wine_session_start
sleep 0.5
folder=$WINEPREFIX/drive_c/qelconfig
mkdir -p "$folder"
settings() {
    printf '2`url`%s\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`60\r\n2`err`3\r\n2`cpu`101\r\n2`mem`101\r\n' "$1" \
        >"$folder/brenvolt.txt"
}
quiet() { "$@" </dev/null >/dev/null 2>&1; }
wine "$monitor" --install-service </dev/null >/dev/null 2>&1

source bench/wine_processes.sh

started=""
start_kind() {
    if [ "$1" = service ]; then
        quiet wine sc start BrenvoltMonitor
        started=""
    else
        wine "$monitor" </dev/null >/dev/null 2>&1 &
        started=$!
    fi
}
wait_started() { [ -z "$started" ] || wait "$started" 2>/dev/null || true; }
stop_kind() {
    if [ "$1" = service ]; then
        wine "$build/bench/monitor_bench.exe" stop-service </dev/null 2>/dev/null
    else
        wine "$build/bench/monitor_bench.exe" stop </dev/null 2>/dev/null
    fi
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

declare -A stop_ms peak
for kind in process service; do
    settings "http://127.0.0.1:$hang_port/never"
    times=()
    for _ in $(seq "$rounds"); do
        start_kind "$kind"
        wait_for_pid brenvolt-monitor.exe >/dev/null
        sleep 2  # a check is under way and waits on the page
        times+=("$(stop_kind "$kind" | tr -d '\r')")
        wait_started
    done
    stop_ms[$kind]=$(printf '%s\n' "${times[@]}" | median)
    echo "$kind: Pause to end while a check waits, ms: ${times[*]}"

    settings "http://127.0.0.1:$page_port/index.html"
    start_kind "$kind"
    pid=$(wait_for_pid brenvolt-monitor.exe)
    sleep 15
    peak[$kind]=$(peak_kb "$pid")
    stop_kind "$kind" >/dev/null
    wait_started
done

python3 - <<PY
print(f"Pause to end, median of $rounds (page time-out 60 s): process {${stop_ms[process]}} ms, service {${stop_ms[service]}} ms (target under 1000 ms)")
process, service = ${peak[process]}, ${peak[service]}
print(f"peak resident memory after 15 checks: process {process / 1024:.1f} MB, service {service / 1024:.1f} MB, ratio {service / process:.2f}x (target within 10 %)")
PY
