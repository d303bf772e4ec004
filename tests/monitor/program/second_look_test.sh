#!/usr/bin/env bash
# The second look under Wine with local servers, err 1 and a repair program:
#  1. the page on this machine's own network address stops answering there while the site still
#     answers on 127.0.0.1 with the same Host: the program does not run, the log says why;
#  2. a page that cannot be reached and a witness that cannot either: the same;
#  3. the same page with a witness that answers: the program runs.
#   second_look_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"
monitor_test "$monitor" ip
own=$(ip -4 -o addr show scope global | awk '{print $4}' | cut -d/ -f1 | head -1)
[ -n "$own" ] || { echo "skipped: this machine has no network address besides 127.0.0.1"; exit 77; }
marker=$folder/repaired.txt
# A port nothing listens on.
closed_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# URL [WITNESS]: one outage watched until its start line and the second look's words, if any.
watch() {
    rm -rf "$folder"
    mkdir -p "$folder"
    printf '@echo repaired> "C:\\qelconfig\\repaired.txt"\r\n' >"$folder/repair.bat"
    printf '2`url`%s\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`1\r\n4`run`-1\r\n1`runfile`C:\\qelconfig\\repair.bat\r\n2`cpu`101\r\n2`mem`101\r\n' \
        "$1" >"$folder/brenvolt.txt"
    [ -n "${2:-}" ] && printf '2`pzurl`%s\r\n' "$2" >"$folder/brenvoltmore.txt"
    wine "$monitor" </dev/null >/dev/null 2>&1 &
    wait_for "网站故障开始" 30
}

serve "$(dirname "$0")/own_site.py" "$own"

watch "http://$own:$port/"
wait_for "本机直接访问正常，经网络访问失败：无法连接" 10
sleep 2
wine "$monitor" --stop </dev/null >/dev/null 2>&1
[ ! -e "$marker" ] || fail "the program ran although the site answers on this machine"
log_text | grep -qF "未执行：运行指定程序" || fail "the log does not say what was held back"
echo "1. $(log_text | grep -F '未执行' | head -1 | cut -c28-)"

watch "http://127.0.0.1:$(closed_port)/" "http://127.0.0.1:$(closed_port)/"
wait_for "旁证网址也无法访问（无法连接），判断为网络故障，未执行：运行指定程序" 10
sleep 2
wine "$monitor" --stop </dev/null >/dev/null 2>&1
[ ! -e "$marker" ] || fail "the program ran although the witness failed too"
echo "2. $(log_text | grep -F '未执行' | head -1 | cut -c28-)"

watch "http://127.0.0.1:$(closed_port)/" "http://127.0.0.1:$port/"
for _ in $(seq 100); do
    [ -e "$marker" ] && break
    sleep 0.1
done
wine "$monitor" --stop </dev/null >/dev/null 2>&1
[ -e "$marker" ] || fail "the program did not run although the witness answered"
log_text | grep -qF "未执行" && fail "something was held back although the witness answered"
echo "3. the witness answered (HTTP 400 from the site): the program ran"
