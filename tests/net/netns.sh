# Sourced by the real-socket test scripts: the two private network
# namespaces they run in ("PC" and "device"), a scratch folder, and a trap
# that ends every process they started and deletes both namespaces.

# netns_setup PC_NS DEV_NS: sets pc, dn, tmp and pids; installs the trap.
netns_setup() {
    pc="$1"
    dn="$2"
    tmp="$(mktemp -d)"
    pids=()
    trap netns_cleanup EXIT INT TERM
    ip netns add "$pc" && ip netns add "$dn" || { echo "FAIL: cannot create namespaces"; exit 1; }
}

netns_cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    ip netns del "$pc" 2>/dev/null
    ip netns del "$dn" 2>/dev/null
    rm -rf "$tmp"
}

# netns_link PC_IF DEV_IF PC_ADDR/LEN DEV_ADDR/LEN: one veth pair between the
# two namespaces, addressed and up, with both loopbacks up.
netns_link() {
    ip -n "$pc" link add "$1" type veth peer name "$2" netns "$dn" || { echo "FAIL: veth"; exit 1; }
    ip -n "$pc" addr add "$3" dev "$1"
    ip -n "$dn" addr add "$4" dev "$2"
    for ns in "$pc" "$dn"; do ip -n "$ns" link set lo up; done
    ip -n "$pc" link set "$1" up
    ip -n "$dn" link set "$2" up
}
