#pragma once

// Stand-in for the veil behind the ring until it is built: it records being shown below the ring
// and hidden (cut, faded, reversed or slid out), taken over by a side surface (adopted,
// unconfined, shown below its panel), and keeps its show generation and fade-in time.

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

class BackdropWindow {
public:
    std::optional<double> ringRadius;
    std::optional<platform::Point> revealCentre;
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
    bool isUp() const { return visible; }
    // A side surface's panel: shown below the window numbered `belowWindow`.
    void show(int belowWindow) {
        show();
        StandInCalls::record("BackdropWindow.show below " + std::to_string(belowWindow));
    }
    void adopt() { StandInCalls::record("BackdropWindow.adopt"); }
    void confine(std::optional<platform::Rect> rect, std::optional<double> slideIn) {
        StandInCalls::record(std::string("BackdropWindow.confine ") + (rect ? "rect" : "none") +
                             (slideIn ? " slideIn" : ""));
    }
    void hide(bool animated, std::optional<double> slideOut, std::optional<double> reversedOver) {
        hide(animated, reversedOver);
        if (slideOut) StandInCalls::record("BackdropWindow.slideOut " + std::to_string(int(*slideOut)));
    }
    void setExtraSpots() { StandInCalls::record("BackdropWindow.setExtraSpots"); }
};

}  // namespace kestramond
