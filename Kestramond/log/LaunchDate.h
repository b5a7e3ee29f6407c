#pragma once

// The moment the entry point began; set once by the entry point.

#include "Platform/foundation/Date.h"

namespace kestramond {

extern platform::Date appLaunchDate;

}  // namespace kestramond
