#pragma once

// What the arrange stamp beside the frame HUD shows: the last arrange mark's text, and whether
// arrange mode is on. Developer builds write it (the arrange code); the HUD and its stamp read it.
// Each assignment is announced before it is stored, and a new subscriber is handed the current
// values. Main thread.

#include <optional>
#include <string>

#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class ArrangeStampBus : public platform::ui::ObservableObject {
public:
    static ArrangeStampBus& shared() {
        static ArrangeStampBus& instance = *[] {
            auto* made = new ArrangeStampBus;
            platform::ResetHooks::add("ArrangeStampBus", [made] {
                made->cell = std::nullopt;
                made->arrangeActive = false;
            });
            return made;
        }();
        return instance;
    }

    platform::ui::Published<std::optional<std::string>> cell{this, std::nullopt};
    platform::ui::Published<bool> arrangeActive{this, false};
};

}  // namespace kestramond
