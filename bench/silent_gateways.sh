#!/usr/bin/env bash
# Five text-message gateways that accept and never answer, a time-out of 2 s: the monitor in an
# outage that reminds every round tries every one, in turn. Says how long a round of messages
# takes, whether every gateway was tried to its time-out, and the monitor's threads and
# descriptors before the first round and after several. The target: every one tried, a round
# within 5 x 2 s and a little, the threads and descriptors flat.
# Usage: bench/silent_gateways.sh [rounds] [monitor.exe]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
rounds=${1:-3}
monitor=${2:-}
if [ -z "$monitor" ]; then
    build=build/windows-release
    scripts/configure-windows.sh Release "$build"
    cmake --build "$build" --target brenvolt-monitor >/dev/null
    monitor="$build/bin/brenvolt-monitor.exe"
fi

ports=$(python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))')
read -r silent page <<<"$ports"
# The silent gateways' server, and a page that always fails.
python3 - "$silent" "$page" </dev/null >/dev/null 2>&1 <<'PY' &
import socket, sys, threading
silent, page = int(sys.argv[1]), int(sys.argv[2])
def hold(port):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(1000)
    held = []
    while True:
        held.append(listener.accept()[0])
def fail(port):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(100)
    while True:
        client, _ = listener.accept()
        client.recv(65536)
        client.sendall(b"HTTP/1.1 500 Down\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndown")
        client.close()
threading.Thread(target=hold, args=(silent,), daemon=True).start()
fail(page)
PY
server=$!
source scripts/wine-session.sh
cleanup() { wine_session_stop; kill "$server" 2>/dev/null || true; }
trap cleanup EXIT
wine_session_start
source bench/wine_processes.sh

gateways=""
for i in 1 2 3 4 5; do gateways+=" http://127.0.0.1:$silent/sms$i?m={msg}"; done
mkdir -p "$WINEPREFIX/drive_c/qelconfig"
printf '2`url`http://127.0.0.1:%s/\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`2\r\n2`cpu`101\r\n2`mem`101\r\n4`sms`-1\r\n1`smsurl`%s\r\n' \
    "$page" "$gateways" >"$WINEPREFIX/drive_c/qelconfig/brenvolt.txt"
log="$WINEPREFIX/drive_c/qelconfig/brenvoltlog.txt"
tried() { iconv -f gbk -t utf-8 "$log" 2>/dev/null | grep -c "网关 http://127.0.0.1:$silent 无法访问：超时" || true; }
refused() { iconv -f gbk -t utf-8 "$log" 2>/dev/null | grep -c "上一次检测的请求仍未结束" || true; }
wine "$monitor" </dev/null >/dev/null 2>&1 &
pid=$(wait_for_pid brenvolt-monitor.exe)
[ -n "$pid" ] || { echo "the monitor did not start" >&2; exit 1; }
held() {
    printf '%s threads, %s descriptors' "$(awk '/^Threads/ {print $2}' "/proc/$pid/status")" \
        "$(ls "/proc/$pid/fd" | wc -l)"
}
# The first failing check counts one error; the second starts the outage and its round.
for _ in $(seq 100); do
    iconv -f gbk -t utf-8 "$log" 2>/dev/null | grep -q "累计错误" && break
    sleep 0.1
done
before=$(held)
started=$(date +%s.%N)
for _ in $(seq 600); do [ "$(tried)" -ge 5 ] && break; sleep 0.1; done
first=$(python3 -c "import sys; print('%.1f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$started" "$(date +%s.%N)")
echo "the outage's first round: $(tried) of 5 gateways tried to their time-out in about $first s (from the first failing check)"
# Later rounds: the outage's reminders come an hour apart; --test-alert's rounds are the same
# requests through the same client.
for round in $(seq "$rounds"); do
    begin=$(date +%s.%N)
    wine "$monitor" --test-alert </dev/null >/dev/null 2>&1 || true
    echo "--test-alert round $round: $(python3 -c "import sys; print('%.1f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$begin" "$(date +%s.%N)") s"
done
echo "the monitor: before $before; after $(held); refused for requests given up on: $(refused)"
