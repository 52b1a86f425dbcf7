#!/usr/bin/env bash
# klvctl against klv-device on real sockets, every command: a "PC" namespace
# (10.82.0.1/24 on kcpc) and a "device" namespace (10.82.0.2/24 on kcdev)
# made here and joined by a veth pair. Nothing is sent on this machine's own
# interfaces. Usage: $0 BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
ctl="$build/tools/klvctl"
dev="$build/device/klv-device"
for f in "$ctl" "$dev"; do
    [ -x "$f" ] || { echo "FAIL: $f is missing (build first)"; exit 1; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Usage errors and help need no network: exit 2, a clear message.
check_usage() {
    local want="$1"; shift
    out="$("$ctl" "$@" 2>&1)"; rc=$?
    [ $rc -eq 2 ] || fail "klvctl $*: exit $rc, expected 2"
    grep -qF -- "$want" <<<"$out" || fail "klvctl $*: '$out' lacks '$want'"
}
check_usage "no command given"
check_usage "unknown command 'frob'" frob
check_usage "unknown option '--frob'" discover --frob
check_usage "The Subnet Mask entered is invalid." set-ip static 10.0.0.5 255.0.255.0
check_usage "needs --key" set-station --ssid x --security wpa
check_usage "Try 'klvctl --help'" set-mode sideways
help="$("$ctl" --help)" || fail "--help exit code"
for c in discover get-config station-config get-mode set-ip set-station set-mode change-password survey wps; do
    grep -q "^  $c" <<<"$help" || fail "--help does not document $c"
done

if [ "$(id -u)" -ne 0 ] || ! command -v ip >/dev/null; then
    echo "SKIP: the namespace part needs root and iproute2"
    [ $failures -eq 0 ] && exit 0 || exit 1
fi

source "$(dirname "$0")/netns.sh"
netns_setup "kcpc$$" "kcdev$$"
netns_link kcpc kcdev 10.82.0.1/24 10.82.0.2/24

ip netns exec "$dn" "$dev" --interface kcdev --name KLV-CTL --mac 00:1A:4B:52:30:01 --password pw \
    --ip 10.82.0.2 --mask 255.255.255.0 --gateway 10.82.0.254 --wps-step 100 >"$tmp/dev.out" 2>"$tmp/dev.err" &
pids+=("$!")
for _ in $(seq 1 100); do grep -q "listening on" "$tmp/dev.out" 2>/dev/null && break; sleep 0.02; done
grep -q "listening on" "$tmp/dev.out" || { echo "FAIL: klv-device did not start: $(cat "$tmp/dev.err")"; exit 1; }

# klvctl in the PC namespace; output in $tmp/out, exit code checked.
k() {
    local want="$1"; shift
    ip netns exec "$pc" "$ctl" --wait 600 "$@" >"$tmp/out" 2>"$tmp/err"
    local rc=$?
    [ $rc -eq "$want" ] || fail "klvctl $*: exit $rc, expected $want ($(cat "$tmp/err"))"
}
field() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))" "$tmp/out" "$1"; }
has() { grep -qF -- "$1" "$tmp/out" || fail "output lacks '$1': $(cat "$tmp/out")"; }

k 0 discover
has "KLV-CTL                           00:1A:4B:52:30:01  10.82.0.2       10.82.0.1"
k 0 discover --json
[ "$(field "d[0]['mac']+' '+d[0]['host_ip']")" = "00:1A:4B:52:30:01 10.82.0.1" ] || fail "discover json: $(cat "$tmp/out")"

k 0 get-config --password pw --json
[ "$(field "d['LAN_IP']+' '+d['LAN_GATEWAY']")" = "10.82.0.2 10.82.0.254" ] || fail "get-config: $(cat "$tmp/out")"
KLV_PASSWORD=pw k 0 station-config --json
[ "$(field "len(d['ApClientPIN'])")" = "8" ] || fail "station-config: $(cat "$tmp/out")"
k 0 get-mode --password pw
has "DeviceMode        1 (Access Point)"

k 0 set-ip static 10.82.0.60 255.255.255.0 10.82.0.1 --password pw
has "IP settings accepted"
k 0 get-config --password pw --json
[ "$(field "d['LAN_IP']+' '+str(d['IP_MODE'])")" = "10.82.0.60 0" ] || fail "after set-ip: $(cat "$tmp/out")"
k 0 set-ip dhcp --password pw --json
[ "$(field "d['result']")" = "accepted" ] || fail "set-ip dhcp: $(cat "$tmp/out")"

k 0 survey --password pw --json
[ "$(field "len(d)")" = "4" ] || fail "survey: $(cat "$tmp/out")"
k 0 survey --wps-only --password pw --json
[ "$(field "sorted(x['ssid'] for x in d)")" = "['HomeNet', 'Neighbour']" ] || fail "survey --wps-only: $(cat "$tmp/out")"

k 1 set-station --ssid HomeNet --security wpa --key "not the pass phrase" --password pw
k 0 set-station --ssid HomeNet --security wpa --key "correct horse battery" --wpa-mode 1 --password pw --json
[ "$(field "d['station']['WL_SSID']")" = "HomeNet" ] || fail "set-station: $(cat "$tmp/out")"

k 0 wps pbc --password pw
has "status 3: Start WSC Process"
has "status 34: Configured"
has "WPS done"
k 0 wps pin --ssid HomeNet --password pw --json
[ "$(field "d['result']+' '+d['events'][-1]['text']")" = "connected Configured" ] || fail "wps pin: $(cat "$tmp/out")"

k 0 set-mode ap-client --password pw
k 0 get-mode --password pw
has "DeviceMode        2 (AP Client)"
k 0 set-mode ap --password pw

k 0 change-password n3w --password pw
k 0 get-mode --password n3w
k 3 get-mode --password pw   # the device cannot read the old key and stays silent

# No device behind the adapter asked for.
k 4 get-config --interface lo --password n3w

if [ $failures -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS"
