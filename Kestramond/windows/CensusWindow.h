#pragma once

// One user window found by the window census: its owner, the window server's number, what the
// picker knows of it and its bounds (window-server coordinates).

#include <sys/types.h>

#include <cstdint>

#include "KestramondCore/windows/WindowFacts.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct CensusWindow {
    pid_t pid = 0;
    std::uint32_t windowID = 0;
    WindowFacts facts;
    platform::Rect frame;
    bool operator==(const CensusWindow&) const = default;
};

}  // namespace kestramond
