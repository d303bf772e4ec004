#!/usr/bin/env bash
# The console at work: Start, the status bar once the monitor runs, a check from the tools menu,
# and Pause, each read from the window (after-start.txt, check-after-start.txt) and shot
# (after-start.png, check-after-start.png). Watches a demo page on 127.0.0.1 when the prefix has
# no settings yet.
#   scripts/start-screenshots.sh CONSOLE_EXE OUT_DIR WINDOW_POKE_EXE
set -euo pipefail
console=$1
out=$2
poke=$3
mkdir -p "$out"
shot=$(mktemp --suffix=.png)
folder=$(winepath -u 'C:\qelconfig' 2>/dev/null)
site=""
console_pid=""
cleanup() {
    [ -n "$console_pid" ] && kill "$console_pid" 2>/dev/null
    [ -n "$site" ] && kill "$site" 2>/dev/null
    rm -f "$shot"
}
trap cleanup EXIT
fail() { echo "start screenshots: $*" >&2; exit 1; }
poke() { wine "$poke" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
shoot() {  # NAME: the window and any box over it
    import -window root "$shot"
    convert "$shot" -crop "$(convert "$shot" -format '%@' info:)" +repage "$out/$1.png"
}

if [ ! -f "$folder/brenvolt.txt" ]; then
    coproc SITE { exec python3 "$(dirname "$0")/demo_site.py"; }
    site=$SITE_PID
    read -r -t 10 port <&"${SITE[0]}" || fail "no demo page"
    mkdir -p "$folder"
    printf '2`url`http://127.0.0.1:%s/\r\n2`jg`5\r\n2`key`welcome\r\n2`cs`5\r\n' "$port" \
        >"$folder/brenvolt.txt"
fi

wine "$console" </dev/null >/dev/null 2>&1 &
console_pid=$!
poke wait >/dev/null || fail "the console window did not appear"
xdotool mousemove 0 0
sleep 1
poke click "启动监控" || fail "no Start button"
# Start says nothing when it starts the monitor: a box is what went wrong, or a notice.
status=""
for _ in $(seq 120); do
    if said=$(poke box 0); then
        echo "Start said: $said"
        shoot start-box
        poke close-box
    fi
    status=$(poke status)
    [[ "$status" == 监控运行中* && "$status" == *最近检测* ]] && break
    sleep 0.5
done
echo "$status" >"$out/after-start.txt"
echo "status bar after Start: $status"
shoot after-start
[[ "$status" == 监控运行中* ]] || fail "the monitor does not run after Start"

window=$(xdotool search --onlyvisible --class 'project2.exe' 2>/dev/null | head -1) || true
[ -n "$window" ] && { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"; }
xdotool key alt+t
sleep 0.3
xdotool key c
checked=$(poke box 60) || fail "the check showed no box"
sleep 0.5
echo "$checked" >"$out/check-after-start.txt"
shoot check-after-start
poke close-box

poke click "暂停监控"
paused=$(poke box 30) || true
echo "Pause: $paused"
poke close-box || true
echo "start screenshots: $out/after-start.png $out/check-after-start.png"
