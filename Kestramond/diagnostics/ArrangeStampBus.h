#pragma once

// Stand-in for the frame display's arrange stamp until frame timing is built: the text the HUD
// would show for the last arrange drop, or none. Main thread.

#include <optional>
#include <string>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class ArrangeStampBus {
public:
    static ArrangeStampBus& shared() {
        static ArrangeStampBus& instance = *[] {
            auto* made = new ArrangeStampBus;
            platform::ResetHooks::add("ArrangeStampBus", [made] { made->cell.reset(); });
            return made;
        }();
        return instance;
    }

    std::optional<std::string> cell;
};

}  // namespace kestramond
