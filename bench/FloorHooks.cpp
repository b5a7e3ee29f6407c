// The benchmarks load with the floors' hooks filled in, as the program fills them in at launch.
#include "Kestramond/app/FloorHooks.h"

namespace {

[[maybe_unused]] const bool benchFloorHooksInstalled = (kestramond::installFloorHooks(), true);

}  // namespace
