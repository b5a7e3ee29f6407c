#pragma once

// Stand-in for the draft shelf until the side panel is built: it holds the shelf's panel once a
// caller made it; placing it is recorded ("DraftShelf.place"). Nothing is drawn in it.

#include <memory>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/ZonePanel.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class DraftShelf {
public:
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 320;

    static DraftShelf& shared() {
        static DraftShelf& instance = *[] {
            auto* made = new DraftShelf;
            platform::ResetHooks::add("DraftShelf", [made] { made->panel.reset(); });
            return made;
        }();
        return instance;
    }

    // The shelf's window, none until first shown.
    std::unique_ptr<ZonePanel> panel;

    // Puts the panel 20 points inside the left edge of the pointer's screen, vertically centred.
    void place() { StandInCalls::record("DraftShelf.place"); }
};

}  // namespace kestramond
