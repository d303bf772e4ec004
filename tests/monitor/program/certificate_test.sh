#!/usr/bin/env bash
# The monitor watches a page that a plain address redirects to https, on a server whose
# certificate, signed by the test's own authority that the prefix trusts, ends in four and a half days:
# one warning in the log and one text message through the gateway. openssl makes the
# certificates, Python serves both sites. Runs only in the private test prefix.
#   certificate_test.sh MONITOR_EXE TRUST_CERTIFICATE_EXE
set -euo pipefail
monitor=$1
trust=$2
source "$(dirname "$0")/../../support/test_script.sh"
require_private_prefix
require_tools openssl python3 faketime

work=$(mktemp -d)
folder=$WINEPREFIX/drive_c/qelconfig
log=$folder/brenvoltlog.txt
fail() { echo "FAIL: $*"; [ -f "$log" ] && iconv -f GBK -t UTF-8 "$log"; exit 1; }
site=""
cleanup() {
    wine "$monitor" --stop </dev/null >/dev/null 2>&1 || true
    [ -n "$site" ] && kill "$site" 2>/dev/null
    rm -rf "$work" "$folder"
}
trap cleanup EXIT
quiet() { "$@" </dev/null >/dev/null 2>&1; }

# The authority, and the site's certificate for localhost that ends in four and a half days:
# both made as if half a day ago, so that the days left are 4 whichever second the monitor
# and this script count them from, never on a day's edge.
backdated() { faketime -f "-12h" "$@"; }
quiet backdated openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Brenvolt Test CA" \
    -keyout "$work/ca.key" -out "$work/ca.pem"
quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
    -keyout "$work/site.key" -out "$work/site.csr"
printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' >"$work/site.ext"
quiet backdated openssl x509 -req -in "$work/site.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 5 -extfile "$work/site.ext" -out "$work/site.pem"
quiet openssl x509 -in "$work/ca.pem" -outform DER -out "$work/ca.der"
quiet wine "$trust" "$(winepath -w "$work/ca.der")" || fail "the authority could not be trusted"
ends=$(date -u -d "$(openssl x509 -in "$work/site.pem" -noout -enddate | cut -d= -f2)" +%s)

# Two free ports from the kernel.
ports=$(python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))')
read -r plain secure <<<"$ports"
coproc SITE { exec python3 "$(dirname "$0")/tls_site.py" "$plain" "$secure" "$work/site.pem" \
    "$work/site.key" "$work/sms.txt"; }
site=$SITE_PID
read -r -t 10 ready <&"${SITE[0]}" || fail "the site did not start"
[ "$ready" = ready ] || fail "the site said $ready"

rm -rf "$folder"
mkdir -p "$folder"
printf '2`url`http://127.0.0.1:%s/start\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`5\r\n2`err`3\r\n2`cpu`101\r\n2`mem`101\r\n4`sms`-1\r\n1`smsurl`http://127.0.0.1:%s/sms?m={msg}\r\n' \
    "$plain" "$plain" >"$folder/brenvolt.txt"
wine "$monitor" </dev/null >/dev/null 2>&1 &
for _ in $(seq 150); do
    [ -s "$work/sms.txt" ] && break
    sleep 0.1
done
sleep 3  # three more checks: neither warned nor messaged again
quiet wine "$monitor" --stop

text=$(iconv -f GBK -t UTF-8 "$log")
days=$(( (ends - $(date -u +%s)) / 86400 ))
date=$(date -d "@$ends" +%Y-%m-%d)
warning="网站证书将于 $date 到期（还有 $days 天）"
[ "$(echo "$text" | grep -c "网站证书将于")" -eq 1 ] || fail "not warned once"
echo "$text" | grep -qF "$warning" || fail "no \"$warning\""
echo "$text" | grep -q "累计错误" && fail "the page failed"
[ "$(wc -l <"$work/sms.txt")" -eq 1 ] || fail "messages: $(cat "$work/sms.txt")"
# 网站证书 in UTF-8, percent-encoded
grep -q "%E7%BD%91%E7%AB%99%E8%AF%81%E4%B9%A6" "$work/sms.txt" || fail "the message: $(cat "$work/sms.txt")"
echo "a certificate that ends in $days days: warned once, messaged once"
