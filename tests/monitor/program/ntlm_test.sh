#!/usr/bin/env bash
# Windows authentication against a real NTLM server that is not ours: Debian's squid as a
# reverse proxy in front of a small site, with Samba's ntlm_auth as its NTLM helper, which takes
# any account with the password "secret" (squid's own ntlm_fake_auth sends a challenge that
# Samba's client refuses: its target name's offset is not set). With "DOMAIN%5Cuser:password@"
# in the address the page passes, its legs on one connection; a wrong password, no account, or
# "windows" without one (Wine's automatic logon sends nothing) leave a 401 that fails as one of
# authentication. Wine's NTLM needs Samba's ntlm_auth too. Runs only in the private test prefix.
#   ntlm_test.sh MONITOR_EXE
set -euo pipefail
monitor=$1
source "$(dirname "$0")/../../support/test_script.sh"

monitor_test "$monitor" squid ntlm_auth
helper="$(command -v ntlm_auth) --helper-protocol=squid-2.5-ntlmssp --password=secret"
show=("$work/access.log" "$work/cache.log")

serve "$(dirname "$0")/welcome_site.py"
site=$port
proxy=$(closed_port)
chmod 777 "$work"
: >"$work/access.log"
: >"$work/cache.log"
chmod 666 "$work/access.log" "$work/cache.log"
cat >"$work/squid.conf" <<CONF
http_port 127.0.0.1:$proxy accel defaultsite=127.0.0.1 no-vhost
cache_peer 127.0.0.1 parent $site 0 no-query originserver name=site
auth_param ntlm program $helper
auth_param ntlm children 2
acl authed proxy_auth REQUIRED
http_access allow authed
http_access deny all
cache deny all
logformat legs %>a:%>p %Ss/%03>Hs %rm %ru %un
access_log stdio:$work/access.log legs
cache_log $work/cache.log
pid_filename $work/squid.pid
coredump_dir $work
CONF
squid -N -f "$work/squid.conf" >"$work/squid.out" 2>&1 &
servers+=("$!")
for _ in $(seq 100); do
    python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $proxy), 1)" 2>/dev/null && break
    sleep 0.1
done

check_once() {
    rm -rf "$folder"
    mkdir -p "$folder"
    printf '2`url`%s\r\n2`jg`1\r\n2`key`welcome\r\n2`cs`5\r\n2`err`1\r\n2`cpu`101\r\n2`mem`101\r\n' \
        "$1" >"$folder/brenvolt.txt"
    [ -z "${2:-}" ] || printf '2`yzfs`%s\r\n' "$2" >"$folder/brenvoltmore.txt"
    wine "$monitor" --check-once </dev/null 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d "\r" || true
}

said=$(check_once "http://EXAMPLE%5Calice:secret@127.0.0.1:$proxy/")
echo "$said" | grep -qx "检测结果：正常" || fail "with the account: $said"
echo "$said" | grep -qF "身份验证：NTLM，帐户 EXAMPLE\\alice" || fail "the scheme is not said: $said"
if echo "$said" | grep -qF "secret"; then fail "the password was shown: $said"; fi
# The challenge and the answer on one connection: the same client port.
legs=$(grep -c . "$work/access.log")
passed=$(grep "TCP_MISS/200" "$work/access.log" | tail -1)
[ -n "$passed" ] || fail "the proxy let nothing through"
client=${passed%% *}
challenged=$(grep -cF "$client TCP_DENIED/401" "$work/access.log" || true)
[ "$challenged" -ge 1 ] || fail "the answer came on another connection than its challenge"

wrong=$(check_once "http://EXAMPLE%5Calice:wrong@127.0.0.1:$proxy/")
echo "$wrong" | grep -qF "检测结果：网页要求身份验证（HTTP 401）：以 NTLM 登录未被接受" ||
    fail "with a wrong password: $wrong"

refused=$(check_once "http://127.0.0.1:$proxy/")
echo "$refused" | grep -qF "检测结果：网页要求身份验证（HTTP 401）" || fail "without an account: $refused"

# Wine's automatic logon sends no Authorization: only real Windows can show the page pass with
# the monitor's own account. Here the 401 remains, as one of authentication.
own=$(check_once "http://127.0.0.1:$proxy/" windows)
echo "$own" | grep -qF "检测结果：网页要求身份验证（HTTP 401）" || fail "with windows and no account: $own"

echo "with the account: $(echo "$said" | grep -F 身份验证); legs logged: $legs, the last on $client"
echo "without one: $(echo "$refused" | head -1)"
