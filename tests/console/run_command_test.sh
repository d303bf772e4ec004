#!/usr/bin/env bash
# The README's run command as a newcomer meets it: a fresh Wine prefix and no display. It must
# install Brenvolt, and the installed console must start the monitor (the status bar says
# "监控运行中") and show a check's result box; its screenshots go to the artifacts.
#   run_command_test.sh WINDOWS_BUILD_FOLDER ARTIFACTS_FOLDER
set -euo pipefail
build=$1
artifacts=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/support/test_script.sh"
require_tools wine Xvfb xdotool import convert identify python3

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/brenvolt-run-wine.XXXXXX")
export WINEPREFIX
out=$artifacts/run-command
rm -rf "$out"
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

env -u DISPLAY BRENVOLT_BUILD="$build" BRENVOLT_RUN_OUT="$out" "$top/scripts/run.sh" ||
    fail "the run command ended with $?"
[ -f "$WINEPREFIX/drive_c/Program Files/Brenvolt/Project2.exe" ] || fail "nothing installed"
status=$(cat "$out/after-start.txt")
[[ "$status" == 监控运行中* ]] || fail "after Start the status bar says: $status"
grep -qx "检测结果：正常" "$out/check-after-start.txt" ||
    fail "the check's box says: $(cat "$out/check-after-start.txt")"
for shot in settings-tab description-tab after-start check-after-start; do
    width=$(identify -format '%w' "$out/$shot.png" 2>/dev/null || echo 0)
    [ "$width" -ge 500 ] || fail "no screenshot $shot of the window (width ${width})"
done
echo "installed, started (\"$status\"), checked; screenshots in $out"
