#!/usr/bin/env bash
# The monitor's metrics file in a real Prometheus: the monitor under Wine watches a local page,
# node_exporter's textfile collector (which parses as windows_exporter's does) serves the
# prefix's c:\qelconfig, Prometheus scrapes and evaluates every second with the project's rules,
# and Alertmanager hands the alerts to a local webhook. BrenvoltSiteDown reaches the webhook when
# the page fails and ends when the monitor is stopped in the outage, BrenvoltMonitorStale fires
# at that stop and once the monitor is killed. Everything on loopback
# ports picked here, stopped at the end. Runs only in the private test prefix.
#   prometheus_test.sh MONITOR_EXE RULES_FILE
set -euo pipefail
monitor=$1
rules=$2
source "$(dirname "$0")/../../support/test_script.sh"
require_private_prefix
require_tools python3 promtool prometheus prometheus-node-exporter prometheus-alertmanager

work=$(mktemp -d)
folder=$WINEPREFIX/drive_c/qelconfig
metrics=$folder/brenvolt.prom
pids=()
fail() {
    echo "FAIL: $*"
    [ -f "$folder/brenvoltlog.txt" ] && iconv -f GBK -t UTF-8 "$folder/brenvoltlog.txt" | tail -5
    [ -f "$metrics" ] && cat "$metrics"
    for log in "$work"/*.log; do echo "== $log"; tail -5 "$log"; done
    exit 1
}
cleanup() {
    wine taskkill /F /IM brenvolt-monitor.exe </dev/null >/dev/null 2>&1 || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work" "$folder"
}
trap cleanup EXIT

# The page (failing while $work/down exists) and the webhook, which writes each alert it gets.
coproc SITE { exec python3 -c '
import http.server, json, os, sys, threading, time
work = sys.argv[1]
class Site(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        down = os.path.exists(os.path.join(work, "down"))
        body = b"down" if down else b"<html>welcome</html>"
        self.send_response(500 if down else 200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_POST(self):
        posted = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
        with open(os.path.join(work, "hook.txt"), "a") as out:
            for alert in posted["alerts"]:
                out.write("%.3f %s %s\n" % (time.time(), alert["status"], alert["labels"]["alertname"]))
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *arguments):
        pass
servers = [http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site) for _ in range(2)]
for server in servers:
    threading.Thread(target=server.serve_forever, daemon=True).start()
print(" ".join(str(server.server_address[1]) for server in servers), flush=True)
sys.stdin.read()' "$work"; }
pids+=("$SITE_PID")
read -r -t 10 site hook <&"${SITE[0]}" || fail "the site did not start"
read -r exporter alertmanager prometheus <<<"$(python3 -c 'import socket
s = [socket.socket() for _ in range(3)]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))')"

rm -rf "$folder"
mkdir -p "$folder"
printf '2`url`http://127.0.0.1:%s/site\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`2\r\n2`err`2\r\n2`cpu`101\r\n2`mem`101\r\n' \
    "$site" >"$folder/brenvolt.txt"
wine "$monitor" </dev/null >/dev/null 2>&1 &
for _ in $(seq 150); do
    [ -f "$metrics" ] && grep -q '^brenvolt_up' "$metrics" && break
    sleep 0.1
done
grep -q '^brenvolt_up{.*} 1$' "$metrics" || fail "no metrics file after a good check"
problems=$(promtool check metrics <"$metrics" 2>&1) || fail "promtool: $problems"
[ -z "$problems" ] || fail "promtool: $problems"

cat >"$work/alertmanager.yml" <<YAML
route:
  receiver: hook
  group_by: [alertname]
  group_wait: 1s
  group_interval: 1s
  repeat_interval: 1h
receivers:
  - name: hook
    webhook_configs:
      - url: http://127.0.0.1:$hook/hook
        send_resolved: false
YAML
cat >"$work/prometheus.yml" <<YAML
global:
  scrape_interval: 1s
  evaluation_interval: 1s
rule_files: [$rules]
alerting:
  alertmanagers:
    - static_configs:
        - targets: [127.0.0.1:$alertmanager]
scrape_configs:
  - job_name: brenvolt
    static_configs:
      - targets: [127.0.0.1:$exporter]
YAML
prometheus-node-exporter --collector.disable-defaults --collector.textfile \
    --collector.textfile.directory="$folder" --web.listen-address=127.0.0.1:$exporter \
    >"$work/exporter.log" 2>&1 &
pids+=($!)
prometheus-alertmanager --config.file="$work/alertmanager.yml" --storage.path="$work/am" \
    --web.listen-address=127.0.0.1:$alertmanager --cluster.listen-address= \
    >"$work/alertmanager.log" 2>&1 &
pids+=($!)
prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/tsdb" \
    --web.listen-address=127.0.0.1:$prometheus >"$work/prometheus.log" 2>&1 &
pids+=($!)

# What Prometheus says of a query, as "value" or nothing.
query() {
    python3 - "$prometheus" "$1" <<'PY' 2>/dev/null || true
import json, sys, urllib.parse, urllib.request
port, expression = sys.argv[1:3]
url = f"http://127.0.0.1:{port}/api/v1/query?" + urllib.parse.urlencode({"query": expression})
result = json.load(urllib.request.urlopen(url, timeout=2))["data"]["result"]
print(result[0]["value"][1] if result else "")
PY
}
firing() {
    python3 - "$prometheus" "$1" <<'PY' 2>/dev/null || true
import json, sys, urllib.request
port, name = sys.argv[1:3]
alerts = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/api/v1/alerts", timeout=2))["data"]["alerts"]
print("yes" if any(a["labels"]["alertname"] == name and a["state"] == "firing" for a in alerts) else "")
PY
}
for _ in $(seq 300); do
    [ "$(query 'brenvolt_up')" = 1 ] && break
    sleep 0.1
done
[ "$(query 'brenvolt_up')" = 1 ] || fail "Prometheus does not see the monitor"

# The page fails: two failing checks make the outage, and the alert reaches the webhook.
failed=$(date +%s.%N)
touch "$work/down"
for _ in $(seq 300); do
    grep -q 'firing BrenvoltSiteDown' "$work/hook.txt" 2>/dev/null && break
    sleep 0.1
done
grep -q 'firing BrenvoltSiteDown' "$work/hook.txt" 2>/dev/null || fail "BrenvoltSiteDown did not reach the webhook"
received=$(awk '/firing BrenvoltSiteDown/ {print $1; exit}' "$work/hook.txt")
echo "the metrics file in the outage:"
cat "$metrics"
python3 -c "import sys; print('BrenvoltSiteDown at the webhook %.1f s after the page failed' % (float(sys.argv[2]) - float(sys.argv[1])))" "$failed" "$received"
grep -q '^brenvolt_outage{.*} 1$' "$metrics" || fail "no outage in the file"

# Stopped in the outage: the last file keeps the outage beside "not running"; the site alert
# ends, the stale one says the monitor stopped.
wine "$monitor" --stop </dev/null >/dev/null 2>&1 || fail "the monitor did not stop"
for _ in $(seq 300); do
    [ "$(firing BrenvoltMonitorStale)" = yes ] && [ -z "$(firing BrenvoltSiteDown)" ] && break
    sleep 0.1
done
grep -q '^brenvolt_monitor_running{.*} 0$' "$metrics" || fail "the stop is not in the file"
[ -z "$(firing BrenvoltSiteDown)" ] || fail "BrenvoltSiteDown fired from a stopped monitor's file"
[ "$(firing BrenvoltMonitorStale)" = yes ] || fail "BrenvoltMonitorStale did not fire at the stop"
echo "stopped in the outage: BrenvoltSiteDown ended, BrenvoltMonitorStale firing"
# Started again on a good page, then killed: it writes nothing more, stale after 3 intervals
# and 2 time-outs (7 s).
rm -f "$work/down"
wine "$monitor" </dev/null >/dev/null 2>&1 &
for _ in $(seq 300); do
    [ -z "$(firing BrenvoltMonitorStale)" ] && [ "$(query 'brenvolt_up')" = 1 ] && break
    sleep 0.1
done
[ -z "$(firing BrenvoltMonitorStale)" ] || fail "BrenvoltMonitorStale still fires after the start"
wine taskkill /F /IM brenvolt-monitor.exe </dev/null >/dev/null 2>&1 || fail "the monitor could not be killed"
killed=$(date +%s)
for _ in $(seq 300); do
    [ "$(firing BrenvoltMonitorStale)" = yes ] && break
    sleep 0.1
done
[ "$(firing BrenvoltMonitorStale)" = yes ] || fail "BrenvoltMonitorStale did not fire"
echo "BrenvoltMonitorStale firing $(( $(date +%s) - killed )) s after the monitor was killed"
