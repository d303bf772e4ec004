#!/usr/bin/env bash
# Builds the console, the monitor and the installer, installs Brenvolt silently into your own
# Wine prefix (~/.wine or $WINEPREFIX) as an administrator would, in C:\Program Files\Brenvolt,
# and starts the installed console. Without a display it runs on a virtual one: screenshots of
# both tabs, then of the console after Start with the monitor running and of a check, in
# artifacts/run (a demo page on 127.0.0.1 is watched when the prefix has no settings yet).
# BRENVOLT_BUILD: a configured Windows build folder to use (build/windows unless told).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=${BRENVOLT_BUILD:-build/windows}
out=${BRENVOLT_RUN_OUT:-artifacts/run}

scripts/install-deps.sh
[ -f "$build/CMakeCache.txt" ] || scripts/configure-windows.sh Release "$build"
echo "building the console, the monitor and the installer (the first build takes a few minutes)"
# Every 20th step of the build shown, and whatever else it says (a warning, an error) whole.
cmake --build "$build" --target Project2 brenvolt-monitor brenvolt-setup window_poke 2>&1 |
    awk '/^\[[0-9]+\/[0-9]+\]/ { if (n++ % 20 == 0) { print "  built " $1; fflush() } next }
         { print; fflush() }'

source scripts/wine-session.sh
use_chinese_locale
export WINEDEBUG=${WINEDEBUG:--all}
# A new prefix asks to install Mono and Gecko; the console needs neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
own_display=""
if [ -z "${DISPLAY:-}" ]; then
    start_virtual_display
    own_display=$XVFB_PID
    trap 'kill "$own_display" 2>/dev/null || true' EXIT
fi
wine wineboot </dev/null >/dev/null 2>&1 || true

echo "installing into C:\\Program Files\\Brenvolt (brenvolt-setup.exe /S)"
wine "$build/installer/brenvolt-setup.exe" /S </dev/null >/dev/null 2>&1 ||
    { echo "run: the installer ended with $?" >&2; exit 1; }
console="$(winepath -u 'C:\Program Files\Brenvolt\Project2.exe' 2>/dev/null)"
[ -f "$console" ] || { echo "run: no console at $console" >&2; exit 1; }

if [ -z "$own_display" ]; then
    exec wine "$console"
fi
scripts/screenshots.sh "$console" "$out"
scripts/start-screenshots.sh "$console" "$out" "$build/tools/window_poke.exe"
echo "No display here: the console ran on a virtual one and was closed after the screenshots."
