#!/usr/bin/env bash
# The repair ladder under Wine, err 1, a robot that records what it is sent:
#  1. an application pool recycled by a stand-in appcmd.exe in system32\inetsrv brings the page
#     back: the check after it ends the outage, the log and the recovery message name the pool;
#  1b. a stand-in service registered with sc create, restarted by the ladder, brings it back:
#     no restart of the machine is ordered;
#  2. a page nothing mends, the program chosen, at jg 1: the program runs once;
#  3. a page that answers 401 with Negotiate, the program and the restart chosen: neither runs;
#  4. a page nothing mends with the restart chosen, across two simulated boots (Wine's
#     InitiateSystemShutdownEx does nothing; the monitor is ended and started again as a boot
#     would): one restart in the outage.
# Runs only in the private test prefix.
#   repair_ladder_test.sh MONITOR_EXE FAKE_APPCMD_EXE STAND_IN_SERVICE_EXE
set -euo pipefail
monitor=$1
fake_appcmd=$2
stand_in=$3
source "$(dirname "$0")/../../support/test_script.sh"

monitor_test "$monitor"
inetsrv=$WINEPREFIX/drive_c/windows/system32/inetsrv
[ -e "$inetsrv/appcmd.exe" ] && { echo "skipped: the prefix has an appcmd.exe of its own"; exit 77; }
mkdir -p "$inetsrv"
cp "$fake_appcmd" "$inetsrv/appcmd.exe"
cp "$stand_in" "$work/stand_in_service.exe"
stand_in_windows=$(winepath -w "$work/stand_in_service.exe" 2>/dev/null)
trap 'wine sc stop BrenvoltStandIn >/dev/null 2>&1; wine sc delete BrenvoltStandIn >/dev/null 2>&1
      rm -f "$inetsrv/appcmd.exe"; end_monitor_test' EXIT
record=$work/robots.jsonl
show=("$record" "$folder/appcmd.txt")
serve "$(dirname "$0")/fake_robots.py" 100000 "$record"
robot="http://127.0.0.1:$port/cgi-bin/webhook/send?key=wecom-key-1"

# SITE_PORT [MORE_LINES] [EXTRA_SETTINGS]: the settings, and the monitor started.
watch() {
    rm -rf "$folder"
    mkdir -p "$folder"
    printf '@echo ran>> "C:\\qelconfig\\ran.txt"\r\n' >"$folder/repair.bat"
    printf '2`url`http://127.0.0.1:%s/\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`1\r\n2`cpu`101\r\n2`mem`101\r\n4`sms`-1\r\n1`smsurl`%s\r\n%b' \
        "$1" "$robot" "${3:-}" >"$folder/brenvolt.txt"
    printf '%b' "${2:-}" >"$folder/brenvoltmore.txt"
    : >"$record"
    wine "$monitor" </dev/null >/dev/null 2>&1 &
}

serve "$(dirname "$0")/repair_site.py" "$folder/mended.txt"
site=$port
watch "$site" '2`xfc`DemoPool\r\n2`xfdd`2\r\n'
wait_for "网站恢复正常" 40
wine "$monitor" --stop </dev/null >/dev/null 2>&1
grep -qx "recycle apppool /apppool.name:DemoPool" "$folder/appcmd.txt" ||
    fail "appcmd.exe was not asked to recycle DemoPool"
log_text | grep -F "网站恢复正常" | grep -qF "（经回收应用程序池 DemoPool 后恢复）" ||
    fail "the log does not name the step that mended it"
grep -F "经回收应用程序池 DemoPool 后恢复" "$record" >/dev/null ||
    fail "the recovery message does not name the step that mended it"
echo "1. $(log_text | grep -F '网站恢复正常' | head -1 | cut -c28-)"

wine sc create BrenvoltStandIn binPath= "$stand_in_windows" start= demand >/dev/null 2>&1 ||
    fail "the stand-in service could not be registered"
watch "$site" '2`xffw`BrenvoltStandIn\r\n2`xfdd`2\r\n' '4`reboot`-1\r\n'
wait_for "网站恢复正常" 60
wine "$monitor" --stop </dev/null >/dev/null 2>&1
log_text | grep -F "网站恢复正常" | grep -qF "（经重启服务 BrenvoltStandIn 后恢复）" ||
    fail "the log does not name the service that mended it"
log_text | grep -qF "重启服务器：已发出重启命令" && fail "the machine was restarted as well"
[ "$(grep -c started "$folder/service-starts.txt")" -eq 1 ] ||
    fail "the stand-in service was not started once by the ladder"
echo "1b. $(log_text | grep -F '网站恢复正常' | head -1 | cut -c28-)"

watch "$site" '2`xfdd`1\r\n' '4`run`-1\r\n1`runfile`C:\\qelconfig\\repair.bat\r\n'
wait_for "自动修复未成功，已停止自动处理，请人工处理" 30
sleep 15
wine "$monitor" --stop </dev/null >/dev/null 2>&1
runs=$(grep -c ran "$folder/ran.txt" || true)
[ "$runs" -eq 1 ] || fail "the program ran $runs times in one outage"
checks=$(log_text | grep -c "网页运行错误：HTTP 503" || true)
echo "2. the program once in $checks failing checks at jg 1"

serve "$(dirname "$0")/repair_site.py" "$folder/mended.txt" auth
watch "$port" "" '4`run`-1\r\n1`runfile`C:\\qelconfig\\repair.bat\r\n4`reboot`-1\r\n'
wait_for "网站故障开始" 20
wait_for "网页要求身份验证，修复无济于事" 10
sleep 5
wine "$monitor" --stop </dev/null >/dev/null 2>&1
[ ! -e "$folder/ran.txt" ] || fail "the program ran for a 401"
log_text | grep -qF "重启服务器：已发出重启命令" && fail "a restart was ordered for a 401"
log_text | grep -qF "网页要求身份验证（HTTP 401）" || fail "the cause does not name the authentication"
echo "3. $(log_text | grep -F '网站故障开始' | head -1 | cut -c28-)"

serve "$(dirname "$0")/repair_site.py" "$folder/mended.txt"
watch "$port" '2`xfdd`1\r\n' '4`reboot`-1\r\n'
wait_for "重启服务器：已发出重启命令" 30
for boot in 1 2; do
    wine "$monitor" --stop </dev/null >/dev/null 2>&1
    wine "$monitor" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 200); do
        [ "$(log_text | grep -c "上次监控结束时网站故障尚未恢复" || true)" -ge "$boot" ] && break
        sleep 0.1
    done
    [ "$(log_text | grep -c "上次监控结束时网站故障尚未恢复" || true)" -ge "$boot" ] ||
        fail "the monitor did not take the outage up again after boot $boot"
    sleep 4
done
wait_for "重启服务器后仍未恢复" 5
wine "$monitor" --stop </dev/null >/dev/null 2>&1
restarts=$(log_text | grep -c "重启服务器：已发出重启命令" || true)
[ "$restarts" -eq 1 ] || fail "$restarts restarts across two boots"
echo "4. one restart across two boots: $(log_text | grep -F '重启服务器后仍未恢复' | head -1 | cut -c28-)"
