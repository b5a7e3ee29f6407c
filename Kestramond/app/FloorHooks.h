#pragma once

// Fills in what the lower floors ask of the higher ones: every callback, observer and small
// interface a floor declares for itself (docs/architecture.md names them), answered here by the
// floor above. The program calls it first thing at launch; each test program and the benchmarks
// call it as they load, so they run the same wiring. Main thread, once (a second call changes
// nothing).

namespace kestramond {

void installFloorHooks();

}  // namespace kestramond
