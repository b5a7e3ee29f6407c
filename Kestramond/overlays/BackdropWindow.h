#pragma once

// Stand-in for the veil behind the ring until it is built: it records being shown below the ring
// and hidden (cut, faded or reversed), and keeps its show generation and fade-in time.

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

class BackdropWindow {
public:
    std::optional<double> ringRadius;
    int showGeneration = 0;
    double fadeInStartedAt = 0;
    bool visible = false;

    void show() {
        ++showGeneration;
        fadeInStartedAt = platform::Clock::shared().uptime();
        visible = true;
        StandInCalls::record("BackdropWindow.show");
    }
    void hide(bool animated, std::optional<double> reversedOver = std::nullopt) {
        visible = false;
        StandInCalls::record(std::string("BackdropWindow.hide animated=") + (animated ? "1" : "0") +
                             (reversedOver ? " reversed" : ""));
    }
    void setExtraSpots() { StandInCalls::record("BackdropWindow.setExtraSpots"); }
};

}  // namespace kestramond
