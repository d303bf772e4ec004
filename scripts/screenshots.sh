#!/usr/bin/env bash
# Screenshots of the console's three tabs as the virtual display shows them.
# Run inside a Wine session (scripts/wine-session.sh): scripts/screenshots.sh CONSOLE_EXE OUT_DIR
set -euo pipefail
console=$1
out=$2
mkdir -p "$out"
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT

# The screen is black but for the window: its bounding box is the window.
window_box() {
    import -window root "$shot"
    convert "$shot" -format '%@' info: 2>/dev/null
}

wine "$console" </dev/null >/dev/null 2>&1 &
console_pid=$!
box=""
for _ in $(seq 100); do
    sleep 0.2
    box=$(window_box)
    width=${box%%x*}
    [ "${width:-0}" -ge 560 ] && break
done
[ "${width:-0}" -ge 560 ] || { echo "screenshots: the console window did not appear" >&2; exit 1; }
# The mouse off the window, so that no tool tip shows.
xdotool mousemove 0 0
sleep 0.5
box=$(window_box)
convert "$shot" -crop "$box" +repage "$out/settings-tab.png"

# Focus the window on an empty spot of the settings tab, then Ctrl+Tab to the next pages.
IFS='x+' read -r width height left top <<<"$box"
xdotool mousemove $((left + width - 20)) $((top + height / 3)) click 1
sleep 0.3
for page in advanced-tab description-tab; do
    xdotool key ctrl+Tab
    sleep 0.5
    import -window root "$shot"
    convert "$shot" -crop "$box" +repage "$out/$page.png"
done

kill "$console_pid" 2>/dev/null || true
wait "$console_pid" 2>/dev/null || true
echo "screenshots: $out/settings-tab.png $out/advanced-tab.png $out/description-tab.png"
