#pragma once
// Ending by SIGINT or SIGTERM on the real back end. Once the program has
// added a temporary address to an adapter, these signals no longer kill it
// outright: the addresses are removed first, then the application's event
// loops are asked to end (exit code 128 + signal), so that the program winds
// down through its normal exit path.

namespace plat {

// The signal that ended the program's loops, or 0.
int TerminationSignal();

// Installs the handlers now (they are installed by the first added address
// otherwise). Needs a running Qt application object.
void InstallTerminationHandlers();

}  // namespace plat
