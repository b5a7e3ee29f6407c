#pragma once

// Stand-in for arrange mode's side columns until they are built: where the menu list and the
// tray column flank the ring, the hold that keeps them up across a reopen, and their shows and
// hides, recorded ("ArrangeSidePanels.show library=true", "ArrangeSidePanels.hide"). Main thread.

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Screen.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class KestramondModel;

struct ArrangeSidePanels {
    struct Flank {
        platform::Rect left;
        platform::Rect right;
        bool operator==(const Flank&) const = default;
    };
    // Screen coordinates; none until the ring was first placed.
    static inline std::optional<Flank> flankCards;
    // While true a hide does nothing: one ring closes and the next opens under the columns.
    static inline bool heldForReopen = false;
    static inline bool shown = false;

    static void show(KestramondModel&, const std::optional<platform::Screen>&, bool library) {
        StandInCalls::record(std::string("ArrangeSidePanels.show library=") +
                             (library ? "true" : "false"));
        shown = true;
    }
    static void hide() {
        if (heldForReopen) return;
        StandInCalls::record("ArrangeSidePanels.hide");
        shown = false;
    }

private:
    static inline const bool registered_ = [] {
        platform::ResetHooks::add("ArrangeSidePanels", [] {
            flankCards.reset();
            heldForReopen = false;
            shown = false;
        });
        return true;
    }();
};

}  // namespace kestramond
