# Sourced by the test scripts that ctest runs: a test that cannot run here says so as a skip
# (exit code 77), never as a pass.
#   require_private_prefix   the test prefix of scripts/wine-session.sh, where c:\qelconfig is the test's
#   require_tools TOOL...    every tool on the PATH
#   log_text                 the monitor's log, $log, as UTF-8 (nothing before there is one)
#   wait_for TEXT SECONDS    waits until the log holds the text; else fail
#   monitor_test MONITOR_EXE [TOOL...]
#                            the usual frame of a test of the monitoring program, in the private
#                            prefix with python3, iconv and the tools named: $work (a new
#                            folder), $folder (c:\qelconfig of the prefix), $log, fail TEXT (says
#                            it with the log and the files named in $show, ends 1), and at the
#                            exit the monitor stopped, the servers ended, both folders removed
#   serve SCRIPT ARGS...     a Python server that prints "ready PORT": sets $port
#   closed_port              a port of 127.0.0.1 nothing listens on
#   repairing_settings URL   a fresh $folder whose settings watch URL every second (time-out
#                            2 s, err 1) and run a program that writes $folder/repaired.txt

require_private_prefix() {
    if [ -z "${BRENVOLT_PRIVATE_PREFIX:-}" ] || [ -z "${WINEPREFIX:-}" ]; then
        echo "skipped: not in a private Wine prefix"
        exit 77
    fi
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
    done
}

log_text() { iconv -f GBK -t UTF-8 "$log" 2>/dev/null || true; }

wait_for() {
    for _ in $(seq $(($2 * 10))); do
        log_text | grep -qF "$1" && return 0
        sleep 0.1
    done
    fail "no \"$1\" in the log after $2 s"
}

monitor_test() {
    monitor_exe=$1
    shift
    require_private_prefix
    require_tools python3 iconv "$@"
    work=$(mktemp -d)
    folder=$WINEPREFIX/drive_c/qelconfig
    log=$folder/brenvoltlog.txt
    show=()
    servers=()
    trap end_monitor_test EXIT
}

fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && iconv -f GBK -t UTF-8 "$log"
    local file
    for file in "${show[@]}"; do [ -f "$file" ] && cat "$file"; done
    exit 1
}

end_monitor_test() {
    wine "$monitor_exe" --stop </dev/null >/dev/null 2>&1 || true
    local pid
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work" "$folder"
}

serve() {
    local ready
    coproc SERVER { exec python3 "$@"; }
    servers+=("$SERVER_PID")
    read -r -t 10 ready port <&"${SERVER[0]}" || fail "$(basename "$1") did not start"
    [ "$ready" = ready ] || fail "$(basename "$1") said $ready"
}

closed_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

repairing_settings() {
    rm -rf "$folder"
    mkdir -p "$folder"
    printf '@echo repaired> "C:\\qelconfig\\repaired.txt"\r\n' >"$folder/repair.bat"
    printf '2`url`%s\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`1\r\n4`run`-1\r\n1`runfile`C:\\qelconfig\\repair.bat\r\n2`cpu`101\r\n2`mem`101\r\n' \
        "$1" >"$folder/brenvolt.txt"
}
