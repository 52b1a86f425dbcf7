#!/usr/bin/env bash
# Start-up of klv-setup beside a minimal Qt Widgets window, in the same run:
# time from process start until the launcher is shown and the event loop is
# idle, and resident memory then. Median of several runs each.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
#
# Runs on $DISPLAY, or on a virtual X server (xvfb-run) when there is none.
# Both programs run inside a private network namespace (the wizard sets up
# its engine at start, and nothing must reach the real network).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${BUILD_DIR:-$here/build}}"
runs="${2:-15}"
setup="$build/src/klv-setup"
baseline="$build/bench/startup_baseline"
for f in "$setup" "$baseline"; do
  [ -x "$f" ] || { echo "startup.sh: $f missing (build first)" >&2; exit 1; }
done

if [ -z "${DISPLAY:-}" ] && [ -z "${KLV_IN_XVFB:-}" ]; then
  exec env KLV_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build" "$runs"
fi
if [ "$(id -u)" -eq 0 ]; then ns=(unshare --net); else ns=(unshare --user --map-root-user --net); fi

runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

# One measurement: prints "MS KIB". KLV_T0 is taken right before exec (set
# and exported first: a prefix assignment is not yet in force while the
# words of its own command are expanded).
measure() {
  "${ns[@]}" -- env XDG_RUNTIME_DIR="$runtime" KLV_BENCHMARK_STARTUP=1 bash -c \
    'export KLV_T0=$EPOCHREALTIME; exec "$@"' probe "$1" 2>/dev/null |
    sed -n 's/^startup_ms=\([0-9.]*\) rss_kib=\([0-9]*\).*/\1 \2/p'
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

measure "$baseline" >/dev/null  # warm the file cache for both
measure "$setup" >/dev/null
: > "$runtime/base" ; : > "$runtime/setup"
for _ in $(seq "$runs"); do
  measure "$baseline" >> "$runtime/base"
  measure "$setup" >> "$runtime/setup"
done

bms=$(cut -d' ' -f1 "$runtime/base" | median)
bkib=$(cut -d' ' -f2 "$runtime/base" | median)
sms=$(cut -d' ' -f1 "$runtime/setup" | median)
skib=$(cut -d' ' -f2 "$runtime/setup" | median)
awk -v bms="$bms" -v bkib="$bkib" -v sms="$sms" -v skib="$skib" -v runs="$runs" 'BEGIN {
  printf "start-up to launcher shown and idle, median of %d runs\n", runs
  printf "  %-22s %8.1f ms  %7.1f MiB\n", "baseline (Qt window)", bms, bkib / 1024
  printf "  %-22s %8.1f ms  %7.1f MiB\n", "klv-setup", sms, skib / 1024
  ratio = sms / bms; extra = (skib - bkib) / 1024
  printf "  time %.2fx the baseline (goal <= 1.5x): %s\n", ratio, ratio <= 1.5 ? "met" : "NOT met"
  printf "  memory +%.1f MiB (goal <= +8 MiB): %s\n", extra, extra <= 8 ? "met" : "NOT met"
}'
