#!/usr/bin/env bash
# Maintenance ordered by a deploy script while the page fails: the monitor goes on checking and
# recording, counts nothing and tells the robot nothing; once the order ends, the failures count
# and the outage's alert reaches the robot. With checks ten minutes apart an order and its end
# are taken at once, and an end two days on is logged with its date. Python plays the robot and the failing page. Runs
# only in the private test prefix.
#   maintenance_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"

monitor_test "$monitor"
record=$work/robots.jsonl
show=("$record")

serve "$(dirname "$0")/fake_robots.py" 100000 "$record"
base=http://127.0.0.1:$port
rm -rf "$folder"
mkdir -p "$folder"
printf '2`url`%s/site\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`5\r\n2`err`2\r\n2`cpu`101\r\n2`mem`101\r\n4`sms`-1\r\n1`smsurl`%s\r\n' \
    "$base" "$base/cgi-bin/webhook/send?key=wecom-key-1" >"$folder/brenvolt.txt"

line=$(wine "$monitor" --maintenance 15s "发布新版本" </dev/null 2>/dev/null | iconv -f GBK -t UTF-8) ||
    fail "--maintenance ended with $?: $line"
echo "$line"
echo "$line" | grep -qF "监控当前未运行" || fail "--maintenance did not say that no monitor runs"
wine "$monitor" </dev/null >/dev/null 2>&1 &
wait_for "维护开始：至 " 20
wait_for "维护结束" 40
[ ! -s "$record" ] || fail "the robot was told during maintenance"
wait_for "网站故障开始" 20
for _ in $(seq 100); do
    [ -s "$record" ] && break
    sleep 0.1
done
wine "$monitor" --stop </dev/null >/dev/null 2>&1
text=$(log_text)
echo "$text" | grep -qF "（发布新版本）" || fail "the reason is not in the log"
quiet=$(echo "$text" | grep -cF "（维护中，不计错误）" || true)
[ "$quiet" -ge 5 ] || fail "only $quiet checks in maintenance"
started=$(echo "$text" | grep -n "网站故障开始" | head -1 | cut -d: -f1)
ended=$(echo "$text" | grep -n "维护结束" | head -1 | cut -d: -f1)
[ "$started" -gt "$ended" ] || fail "the outage began before the maintenance ended"
[ "$(grep -c '"robot": "wecom"' "$record")" -eq 1 ] || fail "the robot was not told once of the outage"
marked=$(cat "$folder"/brenvoltrecord-*.csv | tr -d '\r' | grep -c ',m$' || true)
[ "$marked" -ge 5 ] || fail "only $marked checks recorded in maintenance"

rm -f "$log"
sed -i 's/2`jg`1\r/2`jg`600\r/' "$folder/brenvolt.txt"
wine "$monitor" </dev/null >/dev/null 2>&1 &
wait_for "监控启动" 20
said=$(wine "$monitor" --maintenance 48h </dev/null 2>/dev/null | iconv -f GBK -t UTF-8) ||
    fail "--maintenance 48h ended with $?: $said"
echo "$said" | grep -qF "监控程序已立即采用" || fail "the running monitor was not told: $said"
# An end on another day is said with its date.
wait_for "维护开始：至 $(date -d '+48 hours' +%m-%d) " 5
said=$(wine "$monitor" --maintenance end </dev/null 2>/dev/null | iconv -f GBK -t UTF-8) ||
    fail "--maintenance end ended with $?: $said"
wait_for "维护结束" 5
wine "$monitor" --stop </dev/null >/dev/null 2>&1
echo "at once: \"$said\"; the order and its end taken between checks"
echo "maintenance: $quiet checks not counted, $marked recorded as such, no message; the outage after it reached the robot once"
