# Sourced by the test scripts that ctest runs: a test that cannot run here says so as a skip
# (exit code 77), never as a pass.
#   require_private_prefix   the test prefix of scripts/wine-session.sh, where c:\qelconfig is the test's
#   require_tools TOOL...    every tool on the PATH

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
