#!/usr/bin/env bash
# klv-device on real sockets. Everything happens inside two private network
# namespaces made here, joined by a veth pair created inside the first one:
# the "PC" (10.77.0.1/24 on kvpc) and the "device" (10.77.0.2/24 on kvdev).
# Nothing is sent on this machine's own interfaces. Usage: $0 BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
dev="$build/device/klv-device"
probe="$build/tests/device_probe"
for f in "$dev" "$probe"; do
    [ -x "$f" ] || { echo "FAIL: $f is missing (build first)"; exit 1; }
done

# Option handling needs no network at all.
out="$("$dev" --frobnicate 2>&1)"; rc=$?
[ $rc -eq 2 ] && grep -q "unknown option '--frobnicate'" <<<"$out" || { echo "FAIL: bad option: rc=$rc $out"; exit 1; }
out="$("$dev" --fault login:explode 2>&1)"; rc=$?
[ $rc -eq 2 ] && grep -q "unknown fault" <<<"$out" || { echo "FAIL: bad fault: rc=$rc $out"; exit 1; }
"$dev" --help | grep -q -- "--fault KIND:FAULT" || { echo "FAIL: --help"; exit 1; }

if [ "$(id -u)" -ne 0 ] || ! command -v ip >/dev/null; then
    echo "SKIP: the namespace part needs root and iproute2"
    exit 0
fi

source "$(dirname "$0")/netns.sh"
netns_setup "klvpc$$" "klvdev$$"
devns="$dn"
netns_link kvpc kvdev 10.77.0.1/24 10.77.0.2/24

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
onpc() { ip netns exec "$pc" "$probe" --interface kvpc "$@"; }

# Starts klv-device in the device namespace; waits for its ready line.
start_device() {
    local name="$1"; shift
    local t0=$(date +%s%N)
    ip netns exec "$devns" "$dev" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    local pid=$!
    pids+=("$pid")
    for _ in $(seq 1 100); do
        grep -q "listening on" "$tmp/$name.out" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    if ! grep -q "listening on" "$tmp/$name.out"; then
        fail "$name did not start: $(cat "$tmp/$name.err")"
        return 1
    fi
    echo "  $name ready after $(( ($(date +%s%N) - t0) / 1000000 )) ms"
    eval "${name}_pid=$pid"
}

stop_device() {
    local name="$1" sig="${2:-TERM}" pid
    eval "pid=\$${name}_pid"
    kill -"$sig" "$pid"
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
    if kill -0 "$pid" 2>/dev/null; then fail "$name ignored SIG$sig"; kill -KILL "$pid"; fi
    wait "$pid"; local rc=$?
    [ $rc -eq 0 ] || fail "$name exited with $rc on SIG$sig"
    grep -q "klv-device: stopped" "$tmp/$name.out" || fail "$name did not say it stopped"
}

echo "discover and a session, unicast replies"
start_device one --interface kvdev --name KLV-NET --mac 00:1A:4B:52:10:01 --password secret --ip 10.77.0.2 \
    --mask 255.255.255.0 --log "$tmp/one.log"
out="$(onpc --wait 800)" || fail "discover: $out"
grep -q "^device 00:1A:4B:52:10:01 10.77.0.2 to 10.77.0.1 name=KLV-NET$" <<<"$out" || fail "discover reply: $out"
out="$(onpc --wait 800 --login 00:1A:4B:52:10:01 --password secret)" || fail "session: $out"
grep -q "^login 1$" <<<"$out" && grep -q "^config ip=10.77.0.2 ssid=KLV-520WX mode=1$" <<<"$out" \
    && grep -q "^logout 1$" <<<"$out" || fail "session: $out"
out="$(onpc --wait 500 --login 00:1A:4B:52:10:01 --password wrong)"
grep -q "^login timeout$" <<<"$out" || fail "wrong password should get no answer: $out"
grep -q "rx discover from 10.77.0.1:5433" "$tmp/one.log" || fail "log lacks the discover: $(head -5 "$tmp/one.log")"
grep -q "logged in" "$tmp/one.log" || fail "log lacks the login"
stop_device one

echo "timed replies and events: a slow login, a WPS run, the session time-out"
start_device timed --interface kvdev --fault login:delay=150 --wps-step 40 --connect-timeout 400
out="$(onpc --wait 1000 --login 00:1A:4B:52:00:01 --pbc --events 900)" || fail "WPS session: $out"
grep -q "^login 1$" <<<"$out" && grep -q "^wps-pbc 1$" <<<"$out" || fail "WPS accepted: $out"
[ "$(grep "^event wps" <<<"$out" | tr -d -c '0-9\n' | paste -sd,)" = "3,35,36,10,13,15,18,19,22,23,26,37,34" ] \
    || fail "WPS events: $out"
grep -q "^event timeout$" <<<"$out" || fail "no connect time-out event: $out"
grep -q "^logout timeout$" <<<"$out" || fail "the timed-out session still answered: $out"
stop_device timed

echo "broadcast replies, a lost first discover, a state file"
cat >"$tmp/state.ini" <<'EOF'
; a device from a file
[device]
name = FileDevice
mac = 02:00:00:00:00:42
[behaviour]
reply = broadcast
[faults]
discover = lose=1
EOF
start_device two --interface kvdev --state "$tmp/state.ini"
out="$(onpc --wait 500)"
grep -q "^devices 0$" <<<"$out" || fail "first discover should be lost: $out"
out="$(onpc --wait 800)" || fail "second discover: $out"
grep -q "^device 02:00:00:00:00:42 10.77.0.2 to 255.255.255.255 name=FileDevice$" <<<"$out" || fail "broadcast reply: $out"
stop_device two INT

echo "--bind serves one address, broadcasts included"
start_device three --bind 10.77.0.2 --count 3
out="$(onpc --wait 800 --expect 3)" || fail "bound discover: $out"
out2="$(onpc --wait 800 --to 10.77.0.2 --expect 3)" || fail "bound unicast discover: $out2"
grep -q "name=KLV-520WX-3$" <<<"$out" || fail "third device: $out"
stop_device three

echo "one discover, a thousand devices"
start_device many --interface kvdev --count 1000
out="$(onpc --wait 3000 --expect 1000)" || fail "1000 devices: $(tail -1 <<<"$out")"
echo "  $(tail -1 <<<"$out")"
stop_device many

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
