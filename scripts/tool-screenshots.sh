#!/usr/bin/env bash
# Screenshots of the boxes of the console's tools menu: one check of a good page and of a
# failing one, and a test message through a gateway, all served by Python on 127.0.0.1. Writes
# its own settings file: runs only in the private prefix of scripts/wine-session.sh.
#   scripts/tool-screenshots.sh CONSOLE_EXE OUT_DIR
set -euo pipefail
console=$1
out=$2
[ -n "${BRENVOLT_PRIVATE_PREFIX:-}" ] || { echo "tool screenshots: not in a private prefix" >&2; exit 1; }
mkdir -p "$out"
shot=$(mktemp --suffix=.png)
folder=$WINEPREFIX/drive_c/qelconfig
server=""
console_pid=""
cleanup() {
    [ -n "$console_pid" ] && kill "$console_pid" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -f "$shot"
    rm -rf "$folder"
}
trap cleanup EXIT

coproc SITE { exec python3 "$(dirname "$0")/demo_site.py"; }
server=$SITE_PID
read -r -t 10 port <&"${SITE[0]}" || { echo "tool screenshots: no site" >&2; exit 1; }

# The console with these settings, its window focused; the box that a tool in it opens.
open_console() {
    rm -rf "$folder"
    mkdir -p "$folder"
    printf '2`url`http://127.0.0.1:%s%s\r\n2`key`welcome\r\n2`cs`3\r\n1`smsurl`http://127.0.0.1:%s/sms?m={msg}\r\n' \
        "$port" "$1" "$port" >"$folder/brenvolt.txt"
    wine "$console" </dev/null >/dev/null 2>&1 &
    console_pid=$!
    for _ in $(seq 100); do
        sleep 0.2
        window=$(xdotool search --onlyvisible --class 'project2.exe' 2>/dev/null | head -1) && [ -n "$window" ] && break
    done
    [ -n "${window:-}" ] || { echo "tool screenshots: no console window" >&2; exit 1; }
    sleep 1
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
shoot_box() {  # KEY NAME
    xdotool key alt+t
    sleep 0.3
    xdotool key "$1"
    box=""
    for _ in $(seq 100); do
        sleep 0.2
        box=$(xdotool search --onlyvisible --name '^Project2$' 2>/dev/null | head -1) && [ -n "$box" ] && break
    done
    [ -n "$box" ] || { echo "tool screenshots: no box for $2" >&2; exit 1; }
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$box")"
    import -window root "$shot"
    convert "$shot" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2.png"
    # The box is the active window: Return closes it.
    xdotool key Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Project2$' >/dev/null 2>&1 || break
        sleep 0.1
    done
}
close_console() {
    kill "$console_pid" 2>/dev/null || true
    wait "$console_pid" 2>/dev/null || true
    console_pid=""
}

open_console /
shoot_box c check-good-page
shoot_box m test-message
close_console
open_console /down
shoot_box c check-failing-page
close_console
echo "tool screenshots: $out/check-good-page.png $out/check-failing-page.png $out/test-message.png"
