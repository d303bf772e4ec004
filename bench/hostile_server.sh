#!/usr/bin/env bash
# What the monitor holds while it watches a sick server: threads, open descriptors and resident
# memory of its Wine process after the first minute and at the end, checking every second with
# a time-out of 1 s. The target is flat.
# Usage: bench/hostile_server.sh [silent|status-line|drip|headers] [seconds] [monitor.exe]
#   silent        accepts and never answers nor closes
#   status-line   sends "HTTP/1.1 200 OK" and then nothing
#   drip          sends its headers one byte a second
#   headers       sends 50,000 header lines at once (also prints processor time per check)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mode=${1:-silent}
seconds=${2:-600}
monitor=${3:-}
if [ -z "$monitor" ]; then
    build=build/windows-release
    scripts/configure-windows.sh Release "$build"
    cmake --build "$build" --target brenvolt-monitor >/dev/null
    monitor="$build/bin/brenvolt-monitor.exe"
fi

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 - "$port" "$mode" </dev/null >/dev/null 2>&1 <<'PY' &
import socket, sys, threading, time
port, mode = int(sys.argv[1]), sys.argv[2]
def serve(connection):
    try:
        connection.recv(65536)
        if mode == "status-line":
            connection.sendall(b"HTTP/1.1 200 OK\r\n")
        elif mode == "drip":
            for byte in b"HTTP/1.1 200 OK\r\n" + b"X" * 100000:
                connection.sendall(bytes([byte]))
                time.sleep(1)
        elif mode == "headers":
            connection.sendall(b"HTTP/1.1 200 OK\r\n" +
                               b"".join(b"X-H%d: v\r\n" % i for i in range(50000)) +
                               b"Content-Length: 7\r\n\r\nwelcome")
        while connection.recv(4096):
            pass
    except OSError:
        pass
    finally:
        connection.close()
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(1000)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
PY
server=$!
source scripts/wine-session.sh
cleanup() { wine_session_stop; kill "$server" 2>/dev/null || true; }
trap cleanup EXIT
wine_session_start
source bench/wine_processes.sh

mkdir -p "$WINEPREFIX/drive_c/qelconfig"
printf '2`url`http://127.0.0.1:%s/\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`1\r\n2`err`1000000\r\n2`cpu`101\r\n2`mem`101\r\n' \
    "$port" >"$WINEPREFIX/drive_c/qelconfig/brenvolt.txt"
wine "$monitor" </dev/null >/dev/null 2>&1 &
pid=$(wait_for_pid brenvolt-monitor.exe)
[ -n "$pid" ] || { echo "the monitor did not start" >&2; exit 1; }

held() {
    printf '%s threads, %s descriptors, %s MB resident, %s ms processor' \
        "$(awk '/^Threads/ {print $2}' "/proc/$pid/status")" \
        "$(ls "/proc/$pid/fd" | wc -l)" \
        "$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")" \
        "$(cpu_ms "$pid")"
}
log="$WINEPREFIX/drive_c/qelconfig/brenvoltlog.txt"
checks() { grep -c '累计错误' <(iconv -f gbk -t utf-8 "$log" 2>/dev/null) || true; }
first=$((seconds < 60 ? seconds / 2 : 60))
sleep "$first"
echo "$mode after ${first} s: $(held), $(checks) checks"
sleep $((seconds - first))
echo "$mode after ${seconds} s: $(held), $(checks) checks"
echo "last line: $(iconv -f gbk -t utf-8 "$log" | tail -n 1)"
