#!/usr/bin/env bash
# --check-once tells what the loop would do now, with the page failing and the restart chosen:
# the restart at first; nothing in an all-day maintenance window, which it names; and no
# second restart a minute after the loop ordered one (Wine's InitiateSystemShutdownEx does
# nothing). Runs only in the private test prefix.
#   check_once_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"

monitor_test "$monitor"
# A port nothing listens on: the page cannot be reached.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rm -rf "$folder"
mkdir -p "$folder"
printf '2`url`http://127.0.0.1:%s/\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`1\r\n2`cpu`101\r\n2`mem`101\r\n4`reboot`-1\r\n' \
    "$port" >"$folder/brenvolt.txt"

check_once() {
    local said code=0
    said=$(wine "$monitor" --check-once </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d "\r") || code=$?
    [ "$code" -eq 1 ] || fail "--check-once ended with $code, not 1 (the page fails): $said"
    echo "$said" | grep -F "故障成立时将" || fail "--check-once said nothing of what it would do: $said"
}

plan=$(check_once)
[ "$plan" = "故障成立时将：重启服务器" ] || fail "with nothing holding back: $plan"

printf '2`whsd`每天 00:00-24:00\r\n' | iconv -f UTF-8 -t GBK >"$folder/brenvoltmore.txt"
held=$(check_once)
echo "$held" | grep -qF "故障成立时将：不执行任何操作；维护中（至 00:00）" ||
    fail "in an all-day window: $held"
rm "$folder/brenvoltmore.txt"

wine "$monitor" </dev/null >/dev/null 2>&1 &
wait_for "重启服务器：已发出重启命令" 30
wine "$monitor" --stop </dev/null >/dev/null 2>&1
after=$(check_once)
echo "$after" | grep -qF "不会执行：重启服务器（距上次重启不足30分钟）" ||
    fail "a minute after the loop's restart: $after"
echo "$after" | grep -qF "故障成立时将：不执行任何操作" || fail "a restart is still promised: $after"

echo "at first: \"$plan\""
echo "in an all-day window: \"$held\""
echo "after the loop's restart: \"$after\""
