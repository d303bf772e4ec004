#!/usr/bin/env bash
# brenvolt-setup.exe in a fresh Wine prefix of its own, silently: install, install again over a
# running service with settings, a second setup while one runs, uninstall; then no install into
# a drive's root or a folder others can change, and an install while somebody else holds the
# setup lock's name.
#   installer_test.sh SETUP_EXE RUN_COMMAND_LINE_EXE STAGE_FOLDER VERSION MAKER
set -euo pipefail
setup=$1
runner=$2
stage=$3
version=$4
maker=$5
command -v wine >/dev/null || { echo "skipped: Wine is not installed"; exit 77; }
source "$(dirname "$0")/../../scripts/wine-session.sh"
use_chinese_locale

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/brenvolt-setup-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all
# No Mono or Gecko, and no menu entries on this machine's own desktop for the shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The first of two setups shows its window: a virtual display of its own when there is none.
own_display=""
if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "skipped: no display and no Xvfb"; exit 77; }
    start_virtual_display
    own_display=$XVFB_PID
fi
cleanup() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    if [ -n "$own_display" ]; then kill "$own_display" 2>/dev/null || true; fi
}
trap cleanup EXIT
quiet() { "$@" </dev/null >/dev/null 2>&1; }
fail() { echo "FAIL: $*"; exit 1; }
seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(seconds)" 'BEGIN { printf "%.1f s", b - a }'; }

setsid wineserver -p </dev/null >/dev/null 2>&1
setsid wine wineboot </dev/null >/dev/null 2>&1

c=$WINEPREFIX/drive_c
programs="$c/Program Files/Brenvolt"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brenvolt"
settings=$c/qelconfig/brenvolt.txt
log=$c/qelconfig/brenvoltlog.txt
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brenvolt'
service_key='HKLM\System\CurrentControlSet\Services\BrenvoltMonitor'
source_key='HKLM\System\CurrentControlSet\Services\EventLog\Application\BrenvoltMonitor'

# A key's values as UTF-8 text, or nothing when it is not there.
key() {
    local file
    file=$(mktemp)
    if quiet wine reg export "$1" "$(winepath -w "$file")" /y; then iconv -f UTF-16 -t UTF-8 "$file"; fi
    rm -f "$file"
}
# The service's state as sc names it. sc has been seen to print nothing at all once on a fresh
# machine: asked again a few times then, and what it said is shown when it never names a state.
service_state() {
    local output state attempt
    for attempt in 1 2 3 4 5; do
        output=$(wine sc query BrenvoltMonitor </dev/null 2>&1 | tr -d '\r') || true
        state=$(echo "$output" | awk '/STATE/ { print $4 }')
        if [ -n "$state" ]; then
            echo "$state"
            return
        fi
        sleep 1
    done
    echo "unknown (sc said: ${output:-nothing})"
}
log_text() { iconv -f GBK -t UTF-8 "$log" 2>/dev/null || true; }
# The UTF-16 text a shortcut holds: its target's path, arguments and icon.
shortcut_text() { iconv -f UTF-16LE -t UTF-8 -c "$1" | tr -c '[:print:]' '\n'; }

echo "== silent install"
[ -f "$setup" ] || fail "no $setup"
echo "setup size: $(stat -c %s "$setup") bytes"
start=$(seconds)
wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "setup ended with $?"
echo "install time: $(elapsed "$start")"
for program in Project2.exe brenvolt-monitor.exe; do
    cmp -s "$stage/$program" "$programs/$program" || fail "$program not installed as built"
done
[ -f "$programs/uninstall.exe" ] || fail "no uninstaller"
[ -d "$c/qelconfig" ] || fail "no settings folder"
[ ! -e "$settings" ] || fail "setup wrote a settings file"

[ -f "$menu/Brenvolt控制台.lnk" ] || fail "no console shortcut: $(ls "$menu" 2>&1)"
[ -f "$menu/监控日志.lnk" ] || fail "no log shortcut"
strings -a "$menu/Brenvolt控制台.lnk" | grep -qi 'C:\\Program Files\\Brenvolt\\Project2.exe' ||
    fail "the console shortcut does not start the console"
strings -a "$menu/监控日志.lnk" | grep -qi 'notepad.exe' || fail "the log shortcut does not open Notepad"
shortcut_text "$menu/监控日志.lnk" | grep -qiF 'C:\qelconfig\brenvoltlog.txt' ||
    fail "the log shortcut does not open the log"

values=$(key "$uninstall_key")
expect_value() {
    echo "$values" | tr -d '\r' | grep -qixF "\"$1\"=$2" || { echo "$values"; fail "Uninstall value $1 is not $2"; }
}
expect_value DisplayName '"Brenvolt网站运行监控精灵"'
expect_value DisplayVersion "\"$version\""
expect_value Publisher "\"$maker\""
expect_value InstallLocation '"C:\\Program Files\\Brenvolt"'
expect_value DisplayIcon '"C:\\Program Files\\Brenvolt\\Project2.exe,0"'
expect_value UninstallString '"\"C:\\Program Files\\Brenvolt\\uninstall.exe\""'
expect_value NoModify 'dword:00000001'
size=$(echo "$values" | tr -d '\r' | sed -n 's/^"EstimatedSize"=dword:\(.*\)$/\1/p')
[ -n "$size" ] && [ $((16#$size)) -ge 1000 ] || fail "EstimatedSize is ${size:-missing}"

# What registering says, when the service is not there as it should be.
why_no_service() {
    key "$service_key"
    wine "$programs/brenvolt-monitor.exe" --install-service </dev/null 2>/dev/null | iconv -f GBK -t UTF-8
}
# Asked again a few times, as sc is: once on a loaded machine the service was not seen at once.
registered() {
    local attempt
    for attempt in 1 2 3 4 5; do
        key "$service_key" |
            grep -qF '"ImagePath"="\"C:\\Program Files\\Brenvolt\\brenvolt-monitor.exe\" --service"' &&
            return 0
        sleep 1
    done
    return 1
}
registered || { why_no_service; fail "the service does not run the installed monitor"; }
state=$(service_state)
[ "$state" = STOPPED ] || fail "the service is $state, not stopped"
[ -n "$(key "$source_key")" ] || fail "no event source"

echo "== install over a running service with settings"
printf '2`url`http://127.0.0.1:9/nothing-listens\r\n2`jg`60\r\n2`key`ok\r\n2`cs`1\r\n2`err`1000\r\n2`cpu`101\r\n2`mem`101\r\n' \
    >"$settings"
before=$(sha256sum <"$settings")
# The administrator set it to start on demand (Wine's sc has no "config": the registry, read
# again when the prefix restarts).
quiet wine reg add "$service_key" /v Start /t REG_DWORD /d 3 /f
wineserver -k </dev/null >/dev/null 2>&1 || true
setsid wineserver -p </dev/null >/dev/null 2>&1
setsid wine wineboot </dev/null >/dev/null 2>&1
quiet wine "$programs/brenvolt-monitor.exe" --start-service || fail "the service did not start"
state=$(service_state)
[ "$state" = RUNNING ] || fail "the service is $state before the upgrade"
start=$(seconds)
wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the second setup ended with $?"
echo "upgrade time: $(elapsed "$start")"
[ "$(sha256sum <"$settings")" = "$before" ] || fail "the settings file changed"
state=$(service_state)
[ "$state" = RUNNING ] || fail "the service is $state after the upgrade"
[ "$(log_text | grep -c '作为系统服务运行')" -eq 2 ] || { log_text; fail "not stopped and started again"; }
log_text | grep -q "监控停止" || fail "the service was not stopped for the upgrade"
key "$service_key" | tr -d '\r' | grep -qx '"Start"=dword:00000003' ||
    fail "the upgrade changed the service's start type"

echo "== a second setup while one runs"
wine "$setup" </dev/null >/dev/null 2>&1 &
first=$!
# Its welcome page shows once it holds the setup's lock.
for _ in $(seq 200); do
    xdotool search --name 'Brenvolt' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name 'Brenvolt' >/dev/null 2>&1 || fail "the first setup showed no window"
code=0
wine "$setup" /S </dev/null >/dev/null 2>&1 || code=$?
kill "$first" 2>/dev/null || true
quiet wine taskkill /f /im brenvolt-setup.exe || true
wait "$first" 2>/dev/null || true
[ "$code" -eq 2 ] || fail "a second setup ended with $code, not refused"

echo "== silent uninstall"
# As NSIS itself does: a copy of the uninstaller outside the folder it removes, waited for.
cp "$programs/uninstall.exe" "$c/uninstall-copy.exe"
start=$(seconds)
wine "$runner" '"C:\uninstall-copy.exe" /S _?=C:\Program Files\Brenvolt' </dev/null >/dev/null 2>&1 ||
    fail "the uninstaller ended with $?"
echo "uninstall time: $(elapsed "$start")"
[ ! -e "$programs" ] || fail "left behind: $(ls "$programs")"
[ ! -e "$menu" ] || fail "shortcuts left behind"
[ -z "$(key "$uninstall_key")" ] || fail "the Uninstall entry is still there"
[ -z "$(key "$service_key")" ] || fail "the service is still installed"
[ -z "$(key "$source_key")" ] || fail "the event source is still there"
[ "$(sha256sum <"$settings")" = "$before" ] || fail "the settings file was not kept"
[ -f "$log" ] || fail "the log was not kept"

echo "== no install where others could change the programs"
mkdir "$c/open"
chmod 0777 "$c/open"  # Wine makes its rules from the mode: everybody may write
code=0
wine "$setup" /S '/D=C:\open' </dev/null >/dev/null 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "an install into a folder others can change ended with $code, not refused"
[ -z "$(ls "$c/open")" ] || fail "put into a folder others can change: $(ls "$c/open")"
[ -z "$(key "$service_key")" ] || fail "a service was registered"

# NSIS itself never takes a drive's root: it keeps the folder it would have used.
echo "== a setup lock that somebody else made stops nobody; a drive's root is not taken"
wine "$runner" --holding-mutex 'Global\Brenvolt.Setup' "\"$(winepath -w "$setup")\" /S /D=C:\\" \
    </dev/null >/dev/null 2>&1 || fail "setup ended with $? beside a lock made by a user"
[ ! -e "$c/Project2.exe" ] || fail "the console was put into C:\\"
[ -f "$programs/brenvolt-monitor.exe" ] || fail "not installed beside a lock made by a user"
key "$service_key" | grep -qF 'brenvolt-monitor.exe' || fail "no service beside a lock made by a user"

echo "installed, upgraded with the service running again, uninstalled keeping c:\\qelconfig; refused an open folder"
