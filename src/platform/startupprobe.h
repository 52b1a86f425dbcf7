#pragma once
// Start-up measurement for the benchmarks: once a window has been painted
// and the event loop has run dry, print how long the process took to get
// there and how much memory it holds, then quit.

#include <functional>

class QWidget;

namespace plat {

// Arms the probe on `window` (call before the event loop starts).
// Prints one line to stdout: "startup_ms=<ms> rss_kib=<KiB>".
void ArmStartupProbe(QWidget* window);
// Milliseconds since the process began: from KLV_T0 (seconds since the
// epoch, as bash's $EPOCHREALTIME gives it, taken just before exec) when
// set, else from the kernel's start time of the process (10 ms steps).
double MillisecondsSinceProcessStart();
// Resident set size of this process in KiB (VmRSS), or -1.
long ResidentKiB();

// Runs `work` once, after `window` has been painted and the event loop has
// run dry (the moment the probe reports): work the user does not see yet
// waits until the window is up and idle.
void WhenShownAndIdle(QWidget* window, std::function<void()> work);

}  // namespace plat
