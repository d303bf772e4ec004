#!/usr/bin/env bash
# With administrator rights (every Wine process has them) the monitor writes nothing into a
# settings folder that is a link: it ends with its own code and leaves the folder it leads to as
# it was, and setup's --prepare-settings-folder refuses it. A folder everybody may write is given
# the administrators' rules, and a monitor in such a folder is not registered as the service. Wine shows a Unix symbolic link to a folder as a reparse point, and
# makes a folder's rules up from its mode. Runs only in the private test prefix.
#   settings_folder_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"
require_private_prefix

folder=$WINEPREFIX/drive_c/qelconfig
elsewhere=$(mktemp -d)
fail() { echo "FAIL: $*"; exit 1; }
cleanup() {
    rm -rf "$folder" "$elsewhere"
}
trap cleanup EXIT
# The monitor's line for a command, as UTF-8.
said() { wine "$monitor" "$@" </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r'; }

echo "== a link in the settings folder's place"
rm -rf "$folder"
ln -s "$elsewhere" "$folder"
printf '2`url`http://127.0.0.1:9/nothing-listens\r\n2`jg`1\r\n2`key`ok\r\n' >"$elsewhere/brenvolt.txt"
code=0
timeout 60 wine "$monitor" </dev/null >/dev/null 2>&1 || code=$?
[ "$code" -eq 6 ] || fail "the monitor ended with $code, not 6"
[ "$(ls "$elsewhere")" = brenvolt.txt ] || fail "written where the link leads: $(ls "$elsewhere")"
code=0
line=$(said --prepare-settings-folder) || code=$?
# 1920, ERROR_CANT_ACCESS_FILE, as a Unix exit status sees it
[ "$code" -eq $((1920 % 256)) ] || fail "--prepare-settings-folder ended with $code: $line"
echo "$line" | grep -qF "是一个链接或联接点，指向别处" || fail "it said: $line"
[ -L "$folder" ] || fail "the link was replaced"
[ "$(ls "$elsewhere")" = brenvolt.txt ] || fail "written where the link leads: $(ls "$elsewhere")"

echo "== a folder everybody may write"
rm -f "$folder"
mkdir "$folder"
chmod 0777 "$folder"
code=0
line=$(said --prepare-settings-folder) || code=$?
# Wine turns the rules into a mode that still lets others read: then it says so, with 5.
if [ "$code" -eq 0 ]; then
    echo "$line" | grep -qF "已收紧设置文件夹的权限" || fail "it said: $line"
else
    [ "$code" -eq 5 ] && echo "$line" | grep -qF "非管理员仍可读取" || fail "$code, and it said: $line"
fi
[ $(( $(stat -c %a "$folder") % 10 & 2 )) -eq 0 ] || fail "still writable by everybody: $(stat -c %a "$folder")"

echo "== a monitor in a folder everybody may write is not registered as the service"
open=$WINEPREFIX/drive_c/open-tools
mkdir -p "$open"
chmod 0777 "$open"
cp "$monitor" "$open/brenvolt-monitor.exe"
code=0
line=$(said --install-service 'C:\open-tools\brenvolt-monitor.exe') || code=$?
rm -rf "$open"
[ "$code" -eq 161 ] || fail "--install-service ended with $code: $line"
echo "$line" | grep -qF "拒绝登记监控服务：C:\open-tools可被非管理员修改" || fail "it said: $line"
code=0
wine "$monitor" --stop-service </dev/null >/dev/null 2>&1 || code=$?
[ "$code" -eq $((1060 % 256)) ] || fail "a service is installed: --stop-service ended with $code"

echo "== a program folder that is not there is no yes"
code=0
line=$(said --check-program-folder 'C:\no-such-folder') || code=$?
[ "$code" -eq 3 ] || fail "--check-program-folder of a missing folder ended with $code: $line"
echo "$line" | grep -qF "程序文件夹 C:\no-such-folder 不存在" || fail "it said: $line"

echo "== maintenance ordered for a while, and ended"
mkdir -p "$folder"
code=0
line=$(said --maintenance 30m "发布新版本") || code=$?
[ "$code" -eq 0 ] || fail "--maintenance 30m ended with $code: $line"
echo "$line" | grep -qE "^维护开始：至 [0-9-]{10} [0-9:]{8} [+-][0-9:]{5}（发布新版本）" || fail "it said: $line"
grep -q "^reason=" "$folder/brenvolt-maintenance.txt" || fail "no order written"
code=0
line=$(said --maintenance 30x) || code=$?
[ "$code" -eq 87 ] || fail "--maintenance 30x ended with $code: $line"
code=0
line=$(said --maintenance end) || code=$?
[ "$code" -eq 0 ] && [ ! -e "$folder/brenvolt-maintenance.txt" ] || fail "--maintenance end: $code, $line"
echo "a link refused with nothing written through it; an open folder given the administrators' rules; no service for a program others could change; a missing program folder said so; maintenance ordered and ended"
