#!/usr/bin/env bash
# The heartbeat under Wine with a local page and receiver, checks a second apart, err 1: the
# receiver hears "up" at the start, "down" at once when the outage starts, "up" when it ends;
# once the monitor is killed it hears nothing more; --test-alert pings it and says what it
# answered. Then a dead man's switch (no {status}): no
# ping while the site is down. Last a receiver that answers with a redirect to an address of
# its server's: nothing is asked of that address, and the log says the beat was not taken.
#   heartbeat_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"

monitor_test "$monitor"
beats=$work/beats.log
show=("$beats")
kill_monitor() { wine taskkill /F /IM brenvolt-monitor.exe </dev/null >/dev/null 2>&1 || true; }
# TEXT SECONDS: waits until the receiver heard the text.
heard() {
    for _ in $(seq $(($2 * 10))); do
        grep -qF "$1" "$beats" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the receiver did not hear \"$1\" in $2 s"
}
# XTURL: a monitor with that heartbeat address.
start() {
    rm -rf "$folder" "$beats" "$work/down"
    mkdir -p "$folder"
    printf '2`url`%s/site\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`1\r\n2`cpu`101\r\n2`mem`101\r\n' \
        "$base" >"$folder/brenvolt.txt"
    printf '2`xturl`%s\r\n' "$1" >"$folder/brenvoltmore.txt"
    wine "$monitor" </dev/null >/dev/null 2>&1 &
}

serve "$(dirname "$0")/heartbeat_site.py" "$work/down" "$beats"
base=http://127.0.0.1:$port

start "$base/beat?s={status}&p={ping}"
heard "s=up&p=" 20
touch "$work/down"
heard "s=down" 10
rm "$work/down"
wait_for "网站恢复正常" 10
heard "s=up&p=" 5
kill_monitor
sleep 1
count=$(wc -l <"$beats")
sleep 3
[ "$(wc -l <"$beats")" -eq "$count" ] || fail "pings after the monitor was killed"
order=$(grep -oE 's=(up|down)' "$beats" | uniq | tr '\n' ' ')
[ "$order" = "s=up s=down s=up " ] || fail "heard $order"
echo "push: $order($count pings); nothing in 3 s after the kill"

said=$(wine "$monitor" --test-alert </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d "\r") ||
    fail "--test-alert ended with $?: $said"
[ "$said" = "心跳网址 $base：已接收（HTTP 200）" ] || fail "--test-alert said: $said"
[ "$(wc -l <"$beats")" -eq $((count + 1)) ] || fail "--test-alert did not ping once"
echo "--test-alert: $said"

start "$base/beat-switch"
heard "/beat-switch" 20
wait_for "监控启动" 5
touch "$work/down"
wait_for "网站故障开始" 10
sleep 0.5
during=$(wc -l <"$beats")
sleep 3
[ "$(wc -l <"$beats")" -eq "$during" ] || fail "the dead man's switch was pinged while the site was down"
wine "$monitor" --stop </dev/null >/dev/null 2>&1
echo "dead man's switch: $during ping(s) before the outage, none in 3 s of it"

start "$base/beat-redirect?s={status}"
heard "/beat-redirect" 20
wait_for "心跳网址 $base 无法访问：HTTP 302" 10
sleep 2
wine "$monitor" --stop </dev/null >/dev/null 2>&1
grep -qF "/beat-internal" "$beats" && fail "the redirect's target was asked"
echo "redirect: the receiver's 302 was not followed, the log says so"
