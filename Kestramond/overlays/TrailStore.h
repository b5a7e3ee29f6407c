#pragma once

// Stand-in for the pointer-trail store until it is built: it records the menu opening and
// closing and the glides it is told of.

#include <optional>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class TrailStore {
public:
    bool menuVisible = false;
    bool glideActive = false;

    void menuDidOpen(bool openedBySwipe) {
        menuVisible = true;
        StandInCalls::record(std::string("TrailStore.menuDidOpen swipe=") +
                             (openedBySwipe ? "1" : "0"));
    }
    void menuDidClose() {
        menuVisible = false;
        StandInCalls::record("TrailStore.menuDidClose");
    }
    void beginGlide(platform::Point) { glideActive = true; }
};

}  // namespace kestramond
