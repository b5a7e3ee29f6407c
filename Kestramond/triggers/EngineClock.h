#pragma once

#include "Platform/runtime/Clock.h"

namespace kestramond::engine {

// The trigger engine measures every duration on the uptime clock.
inline double uptime() {
    return platform::Clock::shared().uptime();
}

}  // namespace kestramond::engine
