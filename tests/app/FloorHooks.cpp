// Every test program of the application loads with the floors' hooks filled in, as the program
// fills them in at launch.
#include "Kestramond/app/FloorHooks.h"

namespace {

[[maybe_unused]] const bool floorHooksInstalled = (kestramond::installFloorHooks(), true);

}  // namespace
