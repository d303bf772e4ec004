#!/usr/bin/env bash
# The console at 144, 120 and 192 DPI, in a prefix of its own on a 1280x1024 screen with the
# programs' manifests counting: the layout tests at each DPI; at 144 the real program from
# another process too, and screenshots of both tabs in OUT_DIR/screenshots-144dpi.
#   display_scale_test.sh CONSOLE_TESTS_EXE CONSOLE_E2E_TESTS_EXE PROJECT2_EXE OUT_DIR
set -Eeuo pipefail
# A step that fails says which: the session's own commands print nothing.
trap 'echo "failed: line $LINENO: $BASH_COMMAND" >&2' ERR
console_tests=$1
console_e2e_tests=$2
console=$3
out=$4
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/support/test_script.sh"
require_private_prefix
require_tools Xvfb import convert xdotool

# A session of its own: the shared prefix stays at 96 DPI for the other tests.
source "$top/scripts/wine-session.sh"
export WINE_SESSION_SCREEN=1280x1024
trap wine_session_stop EXIT
wine_session_start

failed=0
for dpi in 144 120 192; do
    echo "== $dpi DPI"
    wine_session_set_dpi "$dpi"
    export BRENVOLT_EXPECTED_DPI=$dpi
    wine "$console_tests" --gtest_filter='LayoutTest.*' </dev/null || failed=1
    if [ "$dpi" = 144 ]; then
        wine "$console_e2e_tests" </dev/null || failed=1
        rm -rf "$WINEPREFIX/drive_c/qelconfig"
        "$top/scripts/screenshots.sh" "$console" "$out/screenshots-${dpi}dpi" || failed=1
    fi
done
exit "$failed"
