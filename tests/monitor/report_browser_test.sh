#!/usr/bin/env bash
# The report of a known history in a real browser: Debian's headless Chromium parses it, the
# figures are read from the DOM it built, and a screenshot goes to artifacts/.
#   report_browser_test.sh SAMPLE_REPORT_EXE ARTIFACTS_FOLDER
set -euo pipefail
sample=$1
artifacts=$2
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "skipped: no chromium"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$sample" | iconv -f GBK -t UTF-8 >"$work/report.html"
options=(--headless --disable-gpu --disable-background-networking --disable-component-update
    --disable-sync --no-first-run --user-data-dir="$work/profile")
[ "$(id -u)" -eq 0 ] && options+=(--no-sandbox)
# Chromium writes into HOME even with a profile of its own.
HOME=$work timeout 60 "$browser" "${options[@]}" --dump-dom "file://$work/report.html" \
    >"$work/dom.html" 2>/dev/null || fail "chromium ended with $?"
dom=$work/dom.html
expect() { grep -qF "$1" "$dom" || fail "the page shows no \"$1\""; }
# 24 hours: 1440 checks a minute, 30 in maintenance, 60 in the outage: 81000 s up of 84600.
expect '<td>最近 24 小时</td><td>95.745%</td><td>1 小时</td><td>30 分</td><td>0 秒</td>'
# 7 days: six whole days up (one with half an hour of maintenance), today 10 hours with an hour
# down and half an hour of maintenance: 547200 s up of 550800.
expect '<td>最近 7 天</td><td>99.346%</td><td>1 小时</td><td>1 小时</td><td>0 秒</td>'
expect '<tr><td>2026-12-16 07:30:30 +08:00</td><td>2026-12-16 08:00:30 +08:00</td><td>30 分</td><td>发布 v2.4.1</td></tr>'
expect '<td>最近 365 天</td>'
expect '当前状态：<span class="up">正常</span>'
expect '网站证书到期日：2026-12-25'
expect '<td>2026-12-16 04:00:00 +08:00</td><td>2026-12-16 05:00:00 +08:00</td><td>1 小时</td>'
[ "$(grep -o '<rect x="[0-9]*" y="0" width="6" height="32"' "$dom" | wc -l)" -eq 90 ] ||
    fail "not 90 day bars"
# The outage's checks, 04:00:30 to 04:59:30, fall into twelve five-minute slots, the deploy's
# failing ten minutes, 07:30:30 to 07:39:30, into two.
[ "$(grep -o '<rect class="failed"' "$dom" | wc -l)" -eq 14 ] ||
    fail "the outage's hour and the deploy's failures are not 14 five-minute slots marked failed"
# The deploy's checks, 07:30:30 to 07:59:30, fall into six slots; 13 days of the 90 and today
# had maintenance.
[ "$(grep -o '<rect class="maintenance" x=' "$dom" | wc -l)" -eq 20 ] ||
    fail "not 6 slots and 14 day bars marked maintenance"
grep -q '<script' "$dom" && fail "a script"
mkdir -p "$artifacts"
HOME=$work timeout 60 "$browser" "${options[@]}" --window-size=900,1900 \
    --screenshot="$artifacts/report.png" "file://$work/report.html" >/dev/null 2>&1 ||
    fail "no screenshot"
echo "the report's figures as the browser shows them; screenshot in $artifacts/report.png"
