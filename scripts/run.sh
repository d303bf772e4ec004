#!/usr/bin/env bash
# Builds the console and starts it under Wine in your own prefix, where c:\qelconfig\ lives.
# Without a display it runs on a virtual one, saves a screenshot of each tab and says where.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/install-deps.sh
scripts/configure-windows.sh Release
cmake --build build/windows --target Project2 brenvolt-monitor >/dev/null

source scripts/wine-session.sh
use_chinese_locale
export WINEDEBUG=${WINEDEBUG:--all}
# A new prefix asks to install Mono and Gecko; the console needs neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
console=build/windows/bin/Project2.exe

if [ -n "${DISPLAY:-}" ]; then
    exec wine "$console"
fi

start_virtual_display
trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
wine wineboot </dev/null >/dev/null 2>&1 || true
scripts/screenshots.sh "$console" artifacts/run
echo "No display here: the console ran on a virtual one and was closed after the screenshots."
