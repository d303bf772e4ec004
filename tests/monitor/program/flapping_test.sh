#!/usr/bin/env bash
# A page that fails every other check, err 1, checks a second apart, the repair program and a
# plain gateway: once the rule sees the flapping, one message says so, no alert follows for the
# outages that go on starting, and the program runs once in the spell.
#   flapping_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"
monitor_test "$monitor"
heard=$work/heard.log
show=("$heard")
serve "$(dirname "$0")/heartbeat_site.py" "$work/down" "$heard"
base=http://127.0.0.1:$port

mkdir -p "$folder"
printf '@echo repaired>> "C:\\qelconfig\\repaired.txt"\r\n' >"$folder/repair.bat"
printf '2`url`%s/flap\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`1\r\n4`run`-1\r\n1`runfile`C:\\qelconfig\\repair.bat\r\n4`sms`-1\r\n1`smsurl`%s/sms?m={msg}\r\n2`cpu`101\r\n2`mem`101\r\n' \
    "$base" "$base" >"$folder/brenvolt.txt"
# Each repair step checked a second after it, and more climbs an hour than the three by default:
# the checks stay a second apart and the spell's own rule holds the program.
printf '2`xfdd`1\r\n2`xfsx`100/60\r\n' >"$folder/brenvoltmore.txt"
wine "$monitor" </dev/null >/dev/null 2>&1 &
wait_for "网站状态不稳定" 60
sleep 12
wine "$monitor" --stop </dev/null >/dev/null 2>&1
text=$(log_text)
# The log from the flapping's start on.
after=$(echo "$text" | sed -n '/网站状态不稳定/,$p')
outages=$(echo "$after" | grep -c "网站故障开始" || true)
runs=$(echo "$after" | grep -c "运行指定程序 .*已启动" || true)
[ "$outages" -ge 4 ] || fail "only $outages outages after the flapping began"
[ "$runs" -eq 1 ] || fail "the program ran $runs times in the spell"
messages=$(python3 -c 'import sys, urllib.parse
for line in open(sys.argv[1]):
    if " /sms" in line: print(urllib.parse.unquote(line.split("m=", 1)[1].strip()))' "$heard")
flapping=$(echo "$messages" | grep -c "网站状态不稳定" || true)
[ "$flapping" -eq 1 ] || fail "$flapping flapping messages"
late=$(echo "$messages" | sed -n '/网站状态不稳定/,$p' | tail -n +2)
[ -z "$late" ] || fail "messages after the flapping message: $late"
before=$(echo "$messages" | sed '/网站状态不稳定/,$d' | wc -l)
echo "before the rule saw it: $before messages; after: 1 flapping message, $outages outages, the program once"
