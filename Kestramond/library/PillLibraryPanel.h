#pragma once

// Stand-in for the pill library's panel until it is built: the count that makes a ghost flight
// in progress stale, and the drag ghost's window (none until a library drag makes one).

#include <memory>

#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PillLibraryPanel {
public:
    static PillLibraryPanel& shared() {
        static PillLibraryPanel& instance = *[] {
            auto* made = new PillLibraryPanel;
            platform::ResetHooks::add("PillLibraryPanel", [made] {
                made->ghostFlight = 0;
                made->ghostPanel.reset();
            });
            return made;
        }();
        return instance;
    }

    int ghostFlight = 0;
    std::shared_ptr<platform::Panel> ghostPanel;
};

}  // namespace kestramond
