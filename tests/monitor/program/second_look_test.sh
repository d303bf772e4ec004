#!/usr/bin/env bash
# The second look under Wine with local servers, err 1 and a repair program:
#  1. the page on this machine's own network address: the site holds the port on every address
#     but closes what arrives on the network's, and answers on 127.0.0.1 with the same Host: the
#     program does not run, the log says why;
#  2. a page whose site takes the connection and never answers, and a witness that cannot be
#     reached either: the same;
#  3. the same page with a witness that answers: the program runs;
#  4. a page on 127.0.0.1 whose port nothing holds: the site does not run, the witness (down as
#     well) is not asked, the program runs;
#  5. a page with a password on this machine's address whose port nothing holds there, and
#     another program on [::1] at that port answering with a redirect: it hears nothing (no
#     password), and the program runs.
#   second_look_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"
monitor_test "$monitor" ip
own=$(ip -4 -o addr show scope global | awk '{print $4}' | cut -d/ -f1 | head -1)
[ -n "$own" ] || { echo "skipped: this machine has no network address besides 127.0.0.1"; exit 77; }
marker=$folder/repaired.txt
# URL [WITNESS]: one outage watched until its start line and the second look's words, if any.
watch() {
    repairing_settings "$1"
    [ -n "${2:-}" ] && printf '2`pzurl`%s\r\n' "$2" >"$folder/brenvoltmore.txt"
    wine "$monitor" </dev/null >/dev/null 2>&1 &
    wait_for "网站故障开始" 30
}
stop() { wine "$monitor" --stop </dev/null >/dev/null 2>&1; }
# URL WITNESS WHY: the outage's program run awaited, up to 10 s; else fail "WHY".
expect_repair() {
    watch "$1" "$2"
    for _ in $(seq 100); do
        [ -e "$marker" ] && break
        sleep 0.1
    done
    stop
    [ -e "$marker" ] || fail "the program did not run $3"
}

serve "$(dirname "$0")/own_site.py" "$own"
watch "http://$own:$port/"
wait_for "本机直接访问正常，经网络访问失败" 10
sleep 2
stop
[ ! -e "$marker" ] || fail "the program ran although the site answers on this machine"
log_text | grep -qF "未执行：运行指定程序" || fail "the log does not say what was held back"
echo "1. $(log_text | grep -F '未执行' | head -1 | cut -c28-)"

serve -c 'import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(50)
print("ready", s.getsockname()[1], flush=True); time.sleep(600)'
silent=$port
watch "http://127.0.0.1:$silent/" "http://127.0.0.1:$(closed_port)/"
wait_for "旁证网址也无法访问（无法连接），判断为网络故障，未执行：运行指定程序" 10
sleep 2
stop
[ ! -e "$marker" ] || fail "the program ran although the witness failed too"
echo "2. $(log_text | grep -F '未执行' | head -1 | cut -c28-)"

serve "$(dirname "$0")/own_site.py" "$own"
expect_repair "http://127.0.0.1:$silent/" "http://127.0.0.1:$port/" "although the witness answered"
log_text | grep -qF "未执行" && fail "something was held back although the witness answered"
echo "3. the witness answered (HTTP 400 from the site): the program ran"

expect_repair "http://127.0.0.1:$(closed_port)/" "http://127.0.0.1:$(closed_port)/" \
    "for a site that does not run"
log_text | grep -qF "判断为网络故障" && fail "a port nothing holds was taken for the network's fault"
echo "4. nothing holds the page's port: the witness was not asked, the program ran"

heard=$work/heard.txt
: >"$heard"
serve "$(dirname "$0")/loopback_stranger.py" "$heard"
expect_repair "http://admin:s3cret@$own:$port/" "" ": the stranger on ::1 was believed"
[ ! -s "$heard" ] || fail "the program on [::1] was asked: $(cat "$heard")"
log_text | grep -qF "本机直接访问正常" && fail "the stranger's redirect was taken for the site"
echo "5. the program on [::1]:$port heard nothing; the program ran"
