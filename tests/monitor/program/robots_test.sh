#!/usr/bin/env bash
# The monitor tells WeCom, DingTalk and Feishu robots (fake_robots.py, which checks requests as
# the real ones do) and a plain gateway, all at once: an outage with err 2 reaches each once
# and its end once; a refusal is logged with the robot's code, an answer that is not the
# robot's as such; no key, token or secret reaches the log or the report. Then --test-alert
# reaches each gateway and says so line by line; robots' addresses that redirect are said not to
# have taken it and nothing reaches where they point; five gateways that never answer are each
# tried to their time-out. Busy programs under long hostile names fill the diagnosis: every
# finding stays within 120 characters and each robot takes the alert whole within its limit;
# outage after outage through five silent gateways leaves the monitor's threads and handles
# flat. Runs only in the private test prefix.
#   robots_test.sh MONITOR_EXE BUSY_PROGRAM_EXE HELD_BY_EXE
set -euo pipefail
monitor=$1
busy_program=$2
held_by=$3
source "$(dirname "$0")/../../support/test_script.sh"
require_private_prefix
require_tools python3 iconv

work=$(mktemp -d)
folder=$WINEPREFIX/drive_c/qelconfig
log=$folder/brenvoltlog.txt
record=$work/robots.jsonl
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && iconv -f GBK -t UTF-8 "$log"
    [ -f "$record" ] && cat "$record"
    exit 1
}
robots=""
silent=""
busy=()
cleanup() {
    wine "$monitor" --stop </dev/null >/dev/null 2>&1 || true
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$robots" ] && kill "$robots" 2>/dev/null
    [ -n "$silent" ] && kill "$silent" 2>/dev/null
    rm -rf "$work" "$folder"
}
trap cleanup EXIT

coproc ROBOTS { exec python3 "$(dirname "$0")/fake_robots.py" 3 "$record"; }
robots=$ROBOTS_PID
read -r -t 10 ready port <&"${ROBOTS[0]}" || fail "the robots did not start"
[ "$ready" = ready ] || fail "the robots said $ready"
base=http://127.0.0.1:$port
host=127.0.0.1:$port

gateways="$base/cgi-bin/webhook/send?key=wecom-key-1"
gateways+=" $base/robot/send?access_token=ding-token-1#SECding-secret-1"
gateways+="	$base/open-apis/bot/v2/hook/feishu-token-1#feishu-secret-1"
gateways+=" $base/cgi-bin/webhook/send?key=wecom-key-refused"
gateways+=" $base/open-apis/bot/v2/hook/feishu-token-garbage"
gateways+=" $base/sms?m={msg}"
# gateways [time-out] [page] [failure count]
write_settings() {
    printf '2`url`%s/%s\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`%s\r\n2`err`%s\r\n2`cpu`101\r\n2`mem`101\r\n4`sms`-1\r\n1`smsurl`%s\r\n' \
        "$base" "${3:-site}" "${2:-5}" "${4:-2}" "$1" >"$folder/brenvolt.txt"
}
rm -rf "$folder"
mkdir -p "$folder"
write_settings "$gateways"

# Three failing checks, then the page: one outage.
wine "$monitor" </dev/null >/dev/null 2>&1 &
for _ in $(seq 300); do
    [ -f "$log" ] && iconv -f GBK -t UTF-8 "$log" 2>/dev/null | grep -q "故障持续" && break
    sleep 0.1
done
sleep 1
wine "$monitor" --stop </dev/null >/dev/null 2>&1
text=$(iconv -f GBK -t UTF-8 "$log")
echo "$text" | grep -q "故障持续" || fail "the outage did not end"

count() { python3 - "$record" "$1" <<'PY'
import json, sys
print(sum(1 for line in open(sys.argv[1], encoding="utf-8") if json.loads(line)["robot"] == sys.argv[2]))
PY
}
for robot in wecom dingtalk feishu refused:refused feishu-garbage sms; do
    [ "$(count "$robot")" -eq 2 ] || fail "$robot was reached $(count "$robot") times, not twice"
done
[ "$(grep -c '"verdict": "refused"' "$record")" -eq 2 ] || fail "a robot refused what it should take"

lines() { echo "$text" | grep -cF "$1" || true; }
[ "$(lines "发送短信通知（企业微信机器人 $host）：已送达（HTTP 200）")" -eq 2 ] || fail "WeCom not logged as taken"
[ "$(lines "发送短信通知（钉钉机器人 $host）：已送达（HTTP 200）")" -eq 2 ] || fail "DingTalk not logged as taken"
[ "$(lines "发送短信通知（飞书机器人 $host）：已送达（HTTP 200）")" -eq 2 ] || fail "Feishu not logged as taken"
[ "$(lines "发送短信通知（企业微信机器人 $host）：未送达：机器人拒绝：93000 invalid webhook url, hint: [x]")" -eq 2 ] ||
    fail "the refusal not logged with its code"
[ "$(lines "发送短信通知（飞书机器人 $host）：未送达：回答不是机器人的JSON")" -eq 2 ] ||
    fail "the garbage not logged as such"
[ "$(lines "短信通知：网关 $base：已送达（HTTP 200）")" -eq 2 ] || fail "the plain gateway not logged"
for secret in wecom-key ding-token SECding ding-secret feishu-token feishu-secret sign= timestamp=; do
    grep -qF "$secret" "$log" && fail "$secret is in the log"
    for file in "$folder"/*; do
        grep -qF "$secret" "$file" && [ "$file" != "$folder/brenvolt.txt" ] && fail "$secret is in $file"
    done
done
echo "one alert as each robot received it:"
python3 - "$record" <<'PY'
import json, sys
seen = set()
for line in open(sys.argv[1], encoding="utf-8"):
    entry = json.loads(line)
    if entry["robot"] in seen:
        continue
    seen.add(entry["robot"])
    print(json.dumps(entry, ensure_ascii=False))
PY

# The test message through each gateway: one line each; 1 since two do not take it.
: >"$record"
status=0
output=$(wine "$monitor" --test-alert </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r') || status=$?
echo "--test-alert said:"
echo "$output"
[ "$status" -eq 1 ] || fail "--test-alert ended with $status, not 1"
[ "$(echo "$output" | wc -l)" -eq 6 ] || fail "not one line a gateway"
echo "$output" | grep -qF "未送达：机器人拒绝：93000" || fail "--test-alert hid the refusal"
for robot in wecom dingtalk feishu sms; do
    [ "$(count "$robot")" -eq 1 ] || fail "$robot not reached once by --test-alert"
done
python3 - "$record" "$base/site" "$(wine cmd /c echo %COMPUTERNAME% </dev/null 2>/dev/null | tr -d '\r')" <<'PY' || fail "the test message"
import json, sys
record, address, computer = sys.argv[1:4]
expected = f"Brenvolt监控：测试通知，来自 {computer}，监控网址 {address}"
texts = [json.loads(line).get("text") for line in open(record, encoding="utf-8")]
texts = [text for text in texts if text]
assert texts and all(text == expected for text in texts), (expected, texts)
PY
[ "$(echo "$text" | wc -l)" -eq "$(iconv -f GBK -t UTF-8 "$log" | wc -l)" ] ||
    fail "--test-alert wrote to the log"
[ -f "$folder/brenvolt-outage.txt" ] && fail "--test-alert made an outage"

write_settings "$base/cgi-bin/webhook/send?key=wecom-key-1 $base/sms?m={msg}"
status=0
wine "$monitor" --test-alert </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--test-alert ended with $status where every gateway took it"
write_settings " "
status=0
wine "$monitor" --test-alert </dev/null >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--test-alert ended with $status without a gateway"
# Robots' addresses that redirect (302 and 307): not taken, said with where, and nothing of
# the message reaches where they point.
: >"$record"
write_settings "$base/moved302/robot/send?access_token=ding-token-1#SECding-secret-1 $base/moved307/cgi-bin/webhook/send?key=wecom-key-1"
status=0
output=$(wine "$monitor" --test-alert </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r') || status=$?
echo "$output"
[ "$status" -eq 1 ] || fail "--test-alert ended with $status for redirected robots"
[ "$(echo "$output" | grep -cF "机器人地址被重定向到 $base，消息未送达")" -eq 2 ] ||
    fail "a redirected robot was not said to be not taken"
[ "$(count moved)" -eq 2 ] || fail "the redirecting addresses were reached $(count moved) times"
[ "$(count elsewhere)" -eq 0 ] || fail "a robot's body went where the redirect pointed"

# Five gateways that accept and never answer, a time-out of 2 s: each is tried in turn, each
# times out, none is refused for the ones given up on before it.
coproc SILENT { exec python3 -c '
import socket, time
server = socket.socket(); server.bind(("127.0.0.1", 0)); server.listen(64)
print("ready", server.getsockname()[1], flush=True)
held = []
while True:
    held.append(server.accept()[0])
'; }
silent=$SILENT_PID
read -r -t 10 ready silentPort <&"${SILENT[0]}" || fail "the silent server did not start"
quiet=""
for i in 1 2 3 4 5; do quiet+=" http://127.0.0.1:$silentPort/sms$i?m={msg}"; done
write_settings "$quiet" 2
started=$(date +%s)
output=$(wine "$monitor" --test-alert </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r') || true
took=$(( $(date +%s) - started ))
echo "five silent gateways, time-out 2 s: $took s"
echo "$output"
[ "$(echo "$output" | grep -c "超时")" -eq 5 ] || fail "not every silent gateway was tried to its time-out"
echo "$output" | grep -qF "上一次检测的请求仍未结束" && fail "a gateway was not tried"
[ "$took" -le 25 ] || fail "five silent gateways took $took s"

# Three busy programs whose names an ordinary user chose, long and hostile: the diagnosis names
# them, every finding within 120 characters, and each robot takes the whole alert, within 2,048
# bytes of UTF-8, the address and the cause first.
names=("$(printf '服%.0s' $(seq 70))=cmd,calc&'x'" "$(printf 'p%.0s' $(seq 240))"
    "$(printf '很长的进程名%.0s' $(seq 13))")
for name in "${names[@]}"; do
    cp "$busy_program" "$work/$name.exe"
    wine "$work/$name.exe" 60 </dev/null >/dev/null 2>&1 &
    busy+=($!)
done
sleep 3
: >"$record"
rm -f "$log"
robotsOnly="$base/cgi-bin/webhook/send?key=wecom-key-1 $base/robot/send?access_token=ding-token-1#SECding-secret-1"
robotsOnly+=" $base/open-apis/bot/v2/hook/feishu-token-1#feishu-secret-1"
write_settings "$robotsOnly" 5 missing 1
output=$(wine "$monitor" --check-once </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r') || true
echo "$output"
python3 - "$output" <<'PY' || fail "a finding is longer than 120 characters, or names no busy program"
import sys
lines = sys.argv[1].split("\n")
findings = [line for line in lines[lines.index("诊断：") + 1:] if line]
assert findings, lines
assert all(len(finding) <= 120 for finding in findings), [len(f) for f in findings]
assert any("服服服" in finding or "ppp" in finding or "进程名" in finding for finding in findings), findings
PY
wine "$monitor" </dev/null >/dev/null 2>&1 &
for _ in $(seq 300); do
    [ "$(grep -c '"robot": "' "$record" 2>/dev/null)" -ge 3 ] && break
    sleep 0.1
done
wine "$monitor" --stop </dev/null >/dev/null 2>&1
for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
busy=()
python3 - "$record" "$base/missing" <<'PY' || fail "a robot did not take the alert whole"
import json, sys
record, address = sys.argv[1:3]
entries = [json.loads(line) for line in open(record, encoding="utf-8")]
assert sorted(entry["robot"] for entry in entries) == ["dingtalk", "feishu", "wecom"], entries
for entry in entries:
    text = entry["text"]
    print(entry["robot"], len(text.encode("utf-8")), "bytes:", text[:160], "…")
    assert len(text.encode("utf-8")) <= 2048, entry
    assert text.index(address) < text.index("诊断") if "诊断" in text else address in text, text
    assert "\x00" not in text and "\r" not in text, text
PY
iconv -f GBK -t UTF-8 "$log" | grep -q "网站故障开始.*；诊断：.*CPU：" ||
    fail "the outage's start names no busy program"

# Outage after outage (the page fails once in ten checks: seldom enough not to flap), each start
# and end told to five gateways that never answer and a robot, time-out 1 s: the monitor's
# threads and handles stay as they were after the first outages.
: >"$record"
write_settings "$quiet $base/cgi-bin/webhook/send?key=wecom-key-1" 1 flap 1
wine "$monitor" </dev/null >/dev/null 2>&1 &
# outages [seconds to wait]
wait_outages() {
    for _ in $(seq $(( ${2:-120} * 10 ))); do
        [ "$(grep -c '"robot": "wecom"' "$record" 2>/dev/null)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "no $1 messages to the robot"
}
wait_outages 4
early=$(wine "$held_by" brenvolt-monitor.exe </dev/null 2>/dev/null | tr -d '\r')
wait_outages 10
late=$(wine "$held_by" brenvolt-monitor.exe </dev/null 2>/dev/null | tr -d '\r')
wine "$monitor" --stop </dev/null >/dev/null 2>&1
echo "threads and handles after 2 outages: $early; after 5: $late"
read -r earlyThreads earlyHandles <<<"$early"
read -r lateThreads lateHandles <<<"$late"
[ -n "$earlyThreads" ] && [ -n "$lateThreads" ] || fail "the monitor's threads could not be counted"
[ "$lateThreads" -le $((earlyThreads + 2)) ] || fail "threads grew from $earlyThreads to $lateThreads"
[ "$lateHandles" -le $((earlyHandles + 8)) ] || fail "handles grew from $earlyHandles to $lateHandles"
echo "each robot and the gateway: told once of the outage and once of its end; --test-alert reached each; five silent gateways each tried; hostile names within bounds; threads and handles flat"
