#pragma once

// Stand-in for the floating legend (and toggles) panel beside the ring until it is built: shows
// and hides are recorded under the pane's name; the frame callback slot is kept for the ring to
// fill. It makes no window.

#include <functional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Window.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

enum class LegendPane { legend, toggles };

class LegendWindowController {
public:
    explicit LegendWindowController(LegendPane pane) : pane_(pane) {}

    // Told the panel's frame whenever it moves or resizes.
    std::function<void(platform::Rect)> onFrameChange;

    void show(platform::Window*) { StandInCalls::record(name() + ".show"); }
    void hide() { StandInCalls::record(name() + ".hide"); }

private:
    std::string name() const {
        return pane_ == LegendPane::legend ? "LegendWindowController.legend"
                                           : "LegendWindowController.toggles";
    }
    LegendPane pane_;
};

}  // namespace kestramond
