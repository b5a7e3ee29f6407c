#pragma once

// One window of a window census read: its owner and the window server's number, title and
// bounds (window-server coordinates).

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "Platform/geometry/Rect.h"

namespace kestramond {

struct CensusWindow {
    pid_t pid = 0;
    std::uint32_t windowID = 0;
    std::string title;
    platform::Rect bounds;
    bool operator==(const CensusWindow&) const = default;
};

}  // namespace kestramond
