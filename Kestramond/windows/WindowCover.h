#pragma once

// Stand-in for the window cover until window management is built: which windows lie above the
// ring panel. Nothing covers the ring here; refreshes are counted.

#include <optional>
#include <string>

#include "Platform/geometry/Point.h"

namespace kestramond {

class WindowCover {
public:
    void refresh(int /*panelWindowNumber*/, int /*ownPid*/, bool /*force*/, bool /*preview*/) {
        ++refreshes;
    }
    // The owner of a window over the ring at the point; none: the ring owns it.
    std::optional<std::string> cover(platform::Point /*at*/, bool /*ringIsPreview*/,
                                     double /*reach*/) const {
        return std::nullopt;
    }
    int refreshes = 0;
};

}  // namespace kestramond
