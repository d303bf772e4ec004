#!/usr/bin/env bash
# A time source that keeps jumping: with a day file for each of the 20 days before today, the
# clock (libfaketime) steps 5 days further ahead at every check for 40 checks, then is right
# again. The monitor's own elapsed time bears none of those dates out: every earlier day file and
# day figure stays, the jumps' checks are kept apart, and today's file goes on. Runs only in the
# private test prefix.
#   clock_jumps_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"

monitor_test "$monitor"
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -e "$faketime" ] || { echo "skipped: libfaketime is not installed"; exit 77; }

serve "$(dirname "$0")/welcome_site.py"
rm -rf "$folder"
mkdir -p "$folder"
printf '2`url`http://127.0.0.1:%s/\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`3\r\n2`cpu`101\r\n2`mem`101\r\n' \
    "$port" >"$folder/brenvolt.txt"
header=$(printf '时间,结果,HTTP状态,响应时间(ms),CPU(%%),内存(%%),故障中,间隔(s)' | iconv -f UTF-8 -t GBK)
offset=$(date +%:z)
days=()
for back in $(seq 20 -1 1); do
    day=$(date -d "-$back days" +%Y%m%d)
    days+=("$day")
    {
        printf '%s\r\n' "$header"
        for hour in 10 11 12; do printf '%s:00:00%s,ok,200,12,10,40,0,3600\r\n' "$hour" "$offset"; done
    } >"$folder/brenvoltrecord-$day.csv"
done

clock=$work/clock
echo "+0" >"$clock"
LD_PRELOAD=$faketime FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_TIMESTAMP_FILE=$clock FAKETIME_NO_CACHE=1 \
    wine "$monitor" </dev/null >/dev/null 2>&1 &
wait_for "监控启动" 30
apart() { cat "$folder"/*-wrongclock.csv 2>/dev/null | grep -c ',ok,' || true; }
for step in $(seq 1 40); do
    echo "+$((5 * step))d" >"$clock"
    for _ in $(seq 100); do
        [ "$(apart)" -ge "$step" ] && break
        sleep 0.1
    done
done
echo "+0" >"$clock"
wait_for "系统时钟已恢复正常" 20
today=$(date +%Y%m%d)
oks() { grep -c ',ok,' "$folder/brenvoltrecord-$today.csv" 2>/dev/null || true; }
for _ in $(seq 100); do
    [ "$(oks)" -ge 2 ] && break
    sleep 0.1
done
wine "$monitor" --stop </dev/null >/dev/null 2>&1

kept=0
for day in "${days[@]}"; do
    [ "$(grep -c ',ok,' "$folder/brenvoltrecord-$day.csv" 2>/dev/null || true)" -eq 3 ] && kept=$((kept + 1))
done
[ "$kept" -eq 20 ] || fail "$kept of 20 day files left as they were"
figures=0
for day in "${days[@]}"; do
    cat "$folder"/brenvoltdays-*.csv 2>/dev/null | grep -q "^$day," && figures=$((figures + 1))
done
[ "$figures" -eq 20 ] || fail "$figures of 20 days have their figures"
[ "$(log_text | grep -c "系统时钟跳到")" -eq 1 ] || fail "the jump was not said once"
[ "$(oks)" -ge 2 ] || fail "today's file did not go on"
echo "20 of 20 day files and figures kept; $(apart) checks of the jumping clock kept apart"
