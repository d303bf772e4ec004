#!/usr/bin/env bash
# The service set to start with the machine monitors again after a restart with nobody pressing
# Start, and reports to the event log. Restarting the Wine prefix (wineserver -k, wineboot)
# stands for the restart; the event log's entries are seen as Wine's eventlog traces of the
# service. Runs only in the private test prefix (scripts/wine-session.sh): skipped elsewhere.
#   service_restart_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"
require_private_prefix

folder=$WINEPREFIX/drive_c/qelconfig
log=$folder/brenvoltlog.txt
trace=$(mktemp)
quiet() { "$@" </dev/null >/dev/null 2>&1; }
starts() { [ -f "$log" ] && iconv -f GBK -t UTF-8 "$log" | grep -c "监控启动" || echo 0; }
wait_for_starts() {
    for _ in $(seq 300); do
        [ "$(starts)" -ge "$1" ] && return 0
        sleep 0.1
    done
    echo "FAIL: expected $1 starts in the log, found $(starts)"
    iconv -f GBK -t UTF-8 "$log" 2>/dev/null || true
    return 1
}
cleanup() {
    quiet wine "$monitor" --uninstall-service || true
    rm -f "$trace"
}
trap cleanup EXIT

rm -rf "$folder"
mkdir -p "$folder"
printf '2`url`http://127.0.0.1:9/nothing-listens\r\n2`jg`1\r\n2`key`ok\r\n2`cs`1\r\n2`err`1000\r\n2`cpu`101\r\n2`mem`101\r\n' \
    >"$folder/brenvolt.txt"

quiet wine "$monitor" --install-service
quiet wine sc start BrenvoltMonitor
wait_for_starts 1

# The machine restarts: every process ends, the prefix boots again.
wineserver -k </dev/null >/dev/null 2>&1 || true
setsid wineserver -p </dev/null >/dev/null 2>&1
WINEDEBUG=-all,+eventlog setsid wine wineboot </dev/null >/dev/null 2>"$trace"
wait_for_starts 2
after=$(iconv -f GBK -t UTF-8 "$log" | awk '/监控启动/ { n++ } n >= 2')
echo "$after" | grep -q "作为系统服务运行" || { echo "FAIL: not as the service"; echo "$after"; exit 1; }
for _ in $(seq 50); do
    echo "$after" | grep -q "网页无法访问" && break
    sleep 0.1
    after=$(iconv -f GBK -t UTF-8 "$log" | awk '/监控启动/ { n++ } n >= 2')
done
echo "$after" | grep -q "网页无法访问" || { echo "FAIL: no check after the restart"; echo "$after"; exit 1; }

# Its start and, once it is removed, its stop reached the event log (Wine traces the texts
# as UTF-16 escapes: \76d1\63a7\542f\52a8 is 监控启动, \76d1\63a7\505c\6b62 监控停止).
quiet wine "$monitor" --uninstall-service
for text in '\76d1\63a7\542f\52a8' '\76d1\63a7\505c\6b62'; do
    grep -a "ReportEventW" "$trace" | grep -qF "L\"$text" || {
        echo "FAIL: no event log entry beginning $text"
        grep -a eventlog "$trace" | head -20
        exit 1
    }
done
echo "the service came back after the restart and reported its start and stop to the event log"
