#!/usr/bin/env bash
# How soon an outage is acted on: jg 12, err 3, the page failing a second after a passing check,
# once without a confirmation interval and once with qrjg 1, side by side in one run. Says the
# time from the page failing to the outage's start, and from the first failing check to it.
# The expectation: without, 2 x jg after the first failing check; with, 2 x qrjg.
# Usage: bench/detection.sh [monitor.exe]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
monitor=${1:-}
if [ -z "$monitor" ]; then
    build=build/windows-release
    scripts/configure-windows.sh Release "$build"
    cmake --build "$build" --target brenvolt-monitor >/dev/null
    monitor="$build/bin/brenvolt-monitor.exe"
fi
work=$(mktemp -d)
source scripts/wine-session.sh
coproc SITE { exec python3 tests/monitor/program/heartbeat_site.py "$work/down" "$work/beats"; }
read -r _ port <&"${SITE[0]}"
cleanup() { wine_session_stop; kill "$SITE_PID" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
wine_session_start
folder="$WINEPREFIX/drive_c/qelconfig"
log="$folder/brenvoltlog.txt"
now() { date +%s.%N; }
since() { python3 -c "import sys; print('%.1f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$1" "$2"; }
# TEXT: polls the log every 0.1 s for it, up to 2 minutes; the time it was seen.
seen() {
    for _ in $(seq 1200); do
        iconv -f gbk -t utf-8 "$log" 2>/dev/null | grep -qF "$1" && { now; return; }
        sleep 0.1
    done
    echo "no \"$1\" in the log" >&2
    exit 1
}
# MORE_SETTINGS: one outage; prints the two times.
measure() {
    rm -rf "$folder" "$work/down"
    mkdir -p "$folder"
    printf '2`url`http://127.0.0.1:%s/site\r\n2`jg`12\r\n2`key`welcome\r\n2`cs`2\r\n2`err`3\r\n2`cpu`101\r\n2`mem`101\r\n' \
        "$port" >"$folder/brenvolt.txt"
    printf '%s' "$1" >"$folder/brenvoltmore.txt"
    wine "$monitor" </dev/null >/dev/null 2>&1 &
    seen "监控启动" >/dev/null
    for _ in $(seq 100); do [ -e "$folder/brenvolt.prom" ] && break; sleep 0.1; done
    sleep 1
    touch "$work/down"
    local failing first started
    failing=$(now)
    first=$(seen "累计错误 1/3")
    started=$(seen "网站故障开始")
    wine "$monitor" --stop </dev/null >/dev/null 2>&1
    echo "$(since "$failing" "$started") s from the page failing, $(since "$first" "$started") s from the first failing check"
}
echo "jg 12, err 3, no qrjg: $(measure '')"
echo "jg 12, err 3, qrjg 1:  $(measure $'2`qrjg`1\r\n')"
