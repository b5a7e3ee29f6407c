#pragma once

// Stand-in for the frame display's arrange stamp until frame timing is built: the text the HUD
// would show for the last arrange drop, or none, and whether arrange mode is on. Main thread.

#include <optional>
#include <string>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class ArrangeStampBus {
public:
    static ArrangeStampBus& shared() {
        static ArrangeStampBus& instance = *[] {
            auto* made = new ArrangeStampBus;
            platform::ResetHooks::add("ArrangeStampBus", [made] {
                made->cell.reset();
                made->arrangeActive = false;
            });
            return made;
        }();
        return instance;
    }

    std::optional<std::string> cell;
    // Arrange mode is on (developer builds).
    bool arrangeActive = false;
};

}  // namespace kestramond
