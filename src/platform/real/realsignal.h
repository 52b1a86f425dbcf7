#pragma once
// Ending by SIGINT or SIGTERM on the real back end. The signal handler only
// writes to a self-pipe; the handler given here runs later from the Qt event
// loop, where anything may be done. Product code asks through platform.h
// (WatchTermination, TerminationSignal); programs that use Qt directly
// (klv-device) use OnTerminationSignal.

#include <functional>

namespace plat {

// Routes SIGINT and SIGTERM to `handler` (with the signal number), called
// from the event loop; replaces an earlier handler. Needs a Qt application
// object. False when the pipe cannot be made.
bool OnTerminationSignal(std::function<void(int)> handler);

// The wizard's and klvctl's handling: once the program has added a temporary
// address to an adapter, these signals no longer kill it outright: the
// addresses are removed first, then the application's event loops are asked
// to end (exit code 128 + signal). Installed by the first added address, or
// now.
void InstallTerminationHandlers();
// The signal that ended the program's loops that way, or 0.
int EndingSignal();

}  // namespace plat
