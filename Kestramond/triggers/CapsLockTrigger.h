#pragma once

// Stand-in for the Caps Lock remap until the trigger engine is built: records each request.

#include <cstdint>
#include <sstream>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct CapsLockTrigger {
    // The Caps Lock key: keyboard usage page 7, usage 0x39, packed as page × 2³² + usage.
    static constexpr std::uint64_t kCapsLockUsage = 0x700000039;

    static void syncRemap(bool enabled, std::uint64_t sourceUsage, bool force) {
        std::ostringstream call;
        call << "CapsLockTrigger.syncRemap enabled=" << enabled << " usage=0x" << std::hex
             << std::uppercase << sourceUsage << " force=" << force;
        StandInCalls::record(call.str());
    }
};

}  // namespace kestramond
