#!/usr/bin/env bash
# Discovery at scale: klv-device --count N answers one discover over a veth
# pair between two private network namespaces made here; klvctl discover
# lists what arrived within its wait. Prints, per N and wait, how many
# devices were listed and how long the whole run took.
# Usage: $0 BUILD_DIR [N...]   (default N: 1000 10000)
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR [N...]}"
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000)
ctl="$build/tools/klvctl"
dev="$build/device/klv-device"
for f in "$ctl" "$dev"; do
    [ -x "$f" ] || { echo "missing $f (build first)"; exit 1; }
done
if [ "$(id -u)" -ne 0 ] || ! command -v ip >/dev/null; then
    echo "SKIP: needs root and iproute2"
    exit 0
fi

pc="kspc$$"
dn="ksdev$$"
tmp="$(mktemp -d)"
devpid=""
cleanup() {
    [ -n "$devpid" ] && kill "$devpid" 2>/dev/null
    wait 2>/dev/null
    ip netns del "$pc" 2>/dev/null
    ip netns del "$dn" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

ip netns add "$pc" && ip netns add "$dn" || exit 1
ip -n "$pc" link add kspc type veth peer name ksdev netns "$dn" || exit 1
ip -n "$pc" addr add 10.83.0.1/16 dev kspc
ip -n "$dn" addr add 10.83.0.2/16 dev ksdev
for ns in "$pc" "$dn"; do ip -n "$ns" link set lo up; done
ip -n "$pc" link set kspc up
ip -n "$dn" link set ksdev up

status=0
printf "%8s %8s %8s %8s %10s\n" devices wait_ms listed lost run_ms
for n in "${counts[@]}"; do
    ip netns exec "$dn" "$dev" --interface ksdev --count "$n" >"$tmp/dev.out" 2>"$tmp/dev.err" &
    devpid=$!
    for _ in $(seq 1 500); do grep -q "listening on" "$tmp/dev.out" 2>/dev/null && break; sleep 0.02; done
    for wait in 4000 1000 250; do
        t0=$(date +%s%N)
        ip netns exec "$pc" "$ctl" discover --json --wait "$wait" --interface kspc >"$tmp/out.json" 2>"$tmp/err"
        rc=$?
        t1=$(date +%s%N)
        listed=$(python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))))" "$tmp/out.json" 2>"$tmp/parse")
        printf "%8d %8d %8s %8s %10d\n" "$n" "$wait" "${listed:-?}" $((n - ${listed:-0})) $(((t1 - t0) / 1000000))
        # A count without its reason is no measurement: show why klvctl
        # failed or what it printed that is not a device list.
        if [ "$rc" -ne 0 ] || [ -z "$listed" ]; then
            echo "  klvctl exit status $rc" >&2
            sed 's/^/  klvctl: /' "$tmp/err" >&2
            [ -n "$listed" ] || sed 's/^/  unreadable output: /' "$tmp/parse" >&2
            status=1
        fi
    done
    kill "$devpid"
    wait "$devpid" 2>/dev/null
    devpid=""
done
exit $status
