# Sourced by the test scripts that ctest runs: a test that cannot run here says so as a skip
# (exit code 77), never as a pass.
#   require_private_prefix   the test prefix of scripts/wine-session.sh, where c:\qelconfig is the test's
#   require_tools TOOL...    every tool on the PATH
#   log_text                 the monitor's log, $log, as UTF-8 (nothing before there is one)
#   wait_for TEXT SECONDS    waits until the log holds the text; else the script's own fail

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
