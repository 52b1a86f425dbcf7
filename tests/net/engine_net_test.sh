#!/usr/bin/env bash
# The engine on real sockets, driven through klvctl, against klv-device.
# Two private network namespaces made here, "PC" and "devices", joined by
# three veth pairs:
#   A  kea0 10.81.1.1/24  <->  kea1 10.81.1.2/24   device answers by unicast
#   B  keb0 10.81.2.1/24  <->  keb1 10.81.2.2/24   device answers by subnet broadcast
#   C  kec0 (no IPv4)     <->  kec1 169.254.54.252/24  device answers by 255.255.255.255
# The PC's adapter on C has no IPv4 address until the engine gives it a
# link-local alias. Nothing is sent on this machine's own interfaces.
# Usage: $0 BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
ctl="$build/tools/klvctl"
dev="$build/device/klv-device"
for f in "$ctl" "$dev"; do
    [ -x "$f" ] || { echo "FAIL: $f is missing (build first)"; exit 1; }
done
if [ "$(id -u)" -ne 0 ] || ! command -v ip >/dev/null; then
    echo "SKIP: needs root and iproute2"
    exit 0
fi

source "$(dirname "$0")/netns.sh"
netns_setup "kepc$$" "kedev$$"
for l in a b c; do
    ip -n "$pc" link add "ke${l}0" type veth peer name "ke${l}1" netns "$dn" || { echo "FAIL: veth"; exit 1; }
done
ip -n "$pc" addr add 10.81.1.1/24 dev kea0
ip -n "$pc" addr add 10.81.2.1/24 dev keb0
ip -n "$dn" addr add 10.81.1.2/24 dev kea1
ip -n "$dn" addr add 10.81.2.2/24 dev keb1
ip -n "$dn" addr add 169.254.54.252/24 dev kec1
for ns in "$pc" "$dn"; do ip -n "$ns" link set lo up; done
for l in a b c; do
    ip -n "$pc" link set "ke${l}0" up
    ip -n "$dn" link set "ke${l}1" up
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
onpc() { ip netns exec "$pc" "$@"; }

start_device() {
    local name="$1"; shift
    ip netns exec "$dn" "$dev" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    pids+=("$!")
    for _ in $(seq 1 100); do
        grep -q "listening on" "$tmp/$name.out" 2>/dev/null && return 0
        sleep 0.02
    done
    fail "$name did not start: $(cat "$tmp/$name.err")"
}
start_device uni --interface kea1 --name DEV-UNICAST --mac 00:1A:4B:52:20:01 --password pw --ip 10.81.1.2 --mask 255.255.255.0
start_device sub --interface keb1 --name DEV-SUBNET --mac 00:1A:4B:52:20:02 --password pw --reply subnet \
    --ip 10.81.2.2 --mask 255.255.255.0
start_device ll --interface kec1 --name DEV-LINKLOCAL --mac 00:1A:4B:52:20:03 --password pw --reply broadcast \
    --ip 169.254.54.252 --mask 255.255.255.0

aliases() { onpc ip -4 -o addr show dev kec0 | grep -c "169.254.54."; }
json_field() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))" "$@"; }

# 1. Discovery over all adapters: unicast, subnet-broadcast and broadcast
#    replies, each attributed to the adapter it came in on; the bare adapter
#    answered through its alias, which is gone after the exit.
[ "$(aliases)" -eq 0 ] || fail "kec0 has an address before the test"
onpc "$ctl" discover --json --wait 1500 --log "$tmp/discover.log" >"$tmp/discover.json" 2>"$tmp/discover.err"
rc=$?
[ $rc -eq 0 ] || fail "discover exited with $rc: $(cat "$tmp/discover.err")"
hosts="$(json_field "$tmp/discover.json" "' '.join(sorted(x['name']+'@'+x['host_ip'].rsplit('.',1)[0] for x in d))")"
[ "$hosts" = "DEV-LINKLOCAL@169.254.54 DEV-SUBNET@10.81.2 DEV-UNICAST@10.81.1" ] ||
    fail "devices and their adapters: '$hosts'"
grep -q "the result of AddIPAddress is 1" "$tmp/discover.log" || fail "no alias was added"
n=$(grep -c "TFormUDP::RecvDiscover()" "$tmp/discover.log")
[ "$n" -eq 3 ] || fail "each reply once, got $n discover replies"
[ "$(aliases)" -eq 0 ] || fail "the alias stayed after the exit"

# 2. Configuration through the broadcast replies of the link-local device
#    and the subnet-broadcast device.
for d in 00:1A:4B:52:20:02 00:1A:4B:52:20:03; do
    onpc "$ctl" get-config --device "$d" --password pw --wait 1000 --json >"$tmp/cfg.json" 2>"$tmp/cfg.err"
    rc=$?
    [ $rc -eq 0 ] || fail "get-config of $d exited with $rc: $(cat "$tmp/cfg.err")"
    [ "$(json_field "$tmp/cfg.json" "d['DeviceMode']")" = "1" ] || fail "get-config of $d: $(cat "$tmp/cfg.json")"
done

# 3. Only the adapters asked for.
onpc "$ctl" discover --json --wait 800 --interface keb0 >"$tmp/one.json" 2>&1
[ "$(json_field "$tmp/one.json" "len(d)")" = "1" ] || fail "--interface keb0: $(cat "$tmp/one.json")"
[ "$(aliases)" -eq 0 ] || fail "an alias was added outside the adapters asked for"

# 4. Ended by SIGTERM and by SIGINT during a discovery: the alias goes, the
#    exit code tells the signal.
# (nsenter runs klvctl itself, so the signal reaches it and not a parent.)
for sig in TERM INT; do
    nsenter --net="/run/netns/$pc" "$ctl" discover --wait 20000 >"$tmp/sig.out" 2>"$tmp/sig.err" &
    p=$!
    for _ in $(seq 1 200); do [ "$(aliases)" -eq 1 ] && break; sleep 0.02; done
    [ "$(aliases)" -eq 1 ] || fail "SIG$sig: no alias while discovering"
    kill "-$sig" "$p"
    wait "$p"
    rc=$?
    want=$((128 + $(kill -l "$sig")))
    [ $rc -eq $want ] || fail "SIG$sig: exit code $rc, expected $want"
    [ "$(aliases)" -eq 0 ] || fail "SIG$sig: the alias stayed"
done

# 5. Without CAP_NET_ADMIN the alias cannot be added: logged, and the other
#    adapters still find their devices.
onpc setpriv --inh-caps=-net_admin --bounding-set=-net_admin \
    "$ctl" discover --json --wait 1000 --log "$tmp/nocap.log" >"$tmp/nocap.json" 2>"$tmp/nocap.err"
grep -q "the result of AddIPAddress is 0" "$tmp/nocap.log" || fail "no-capability alias failure not logged"
[ "$(json_field "$tmp/nocap.json" "len(d)")" = "2" ] || fail "without the alias: $(cat "$tmp/nocap.json")"

if [ $failures -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS"
