#!/usr/bin/env bash
# Maintenance that must not hold the monitor back, nor let a failure through, with a page that
# cannot be reached, err 1 and a repair program:
#  1. an order of 2 hours made while the clock was a year ahead (libfaketime): once the clock is
#     right it holds nothing, the outage starts and the program runs;
#  2. an all-day window while a backup program holds brenvoltmore.txt without sharing for 3 s:
#     the window holds throughout, nothing runs, and the log says the last values were kept.
#   maintenance_bounds_test.sh MONITOR_EXE HOLD_FILE_EXE
set -euo pipefail
monitor=$1
hold=$2
source "$(dirname "$0")/../../support/test_script.sh"
monitor_test "$monitor"
faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -e "$faketime" ] || { echo "skipped: libfaketime is not installed"; exit 77; }
marker=$folder/repaired.txt
failing_site() { repairing_settings "http://127.0.0.1:$(closed_port)/"; }
stop() { wine "$monitor" --stop </dev/null >/dev/null 2>&1; }

failing_site
wine "$monitor" --stop </dev/null >/dev/null 2>&1 || true # the wineserver runs unfaked
LD_PRELOAD=$faketime FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME=+365d \
    wine "$monitor" --maintenance 2h "一年后的命令" </dev/null >/dev/null 2>&1 ||
    fail "--maintenance under the clock a year ahead ended with $?"
grep -q "start=" "$folder/brenvolt-maintenance.txt" || fail "no order was written"
wine "$monitor" </dev/null >/dev/null 2>&1 &
wait_for "网站故障开始" 20
for _ in $(seq 100); do
    [ -e "$marker" ] && break
    sleep 0.1
done
stop
[ -e "$marker" ] || fail "the program did not run: the order made a year ahead held"
log_text | grep -qF "维护开始" && fail "the order made a year ahead opened a window"
echo "1. an order made under a clock a year ahead held nothing: the outage began, the program ran"

failing_site
printf '2`whsd`每天 00:00-24:00\r\n' | iconv -f UTF-8 -t GBK >"$folder/brenvoltmore.txt"
wine "$monitor" </dev/null >/dev/null 2>&1 &
wait_for "维护开始" 20
coproc HOLD { exec wine "$hold" 'C:\qelconfig\brenvoltmore.txt' 3000 2>/dev/null; }
holder=$HOLD_PID
read -r -t 20 held <&"${HOLD[0]}" || fail "brenvoltmore.txt could not be held"
[ "${held%$'\r'}" = held ] || fail "hold_file said $held"
wait_for "高级设置文件无法读取" 10
wait "$holder" || true
sleep 3 # checks after the lock
stop
[ ! -e "$marker" ] || fail "the program ran while the all-day window held"
log_text | grep -qF "网站故障开始" && fail "an outage began while the all-day window held"
log_text | grep -qF "维护结束" && fail "the window ended while the file was held"
echo "2. $(log_text | grep -F '高级设置文件无法读取' | head -1 | cut -c28-)"
