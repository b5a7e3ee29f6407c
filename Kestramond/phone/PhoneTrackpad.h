#pragma once

// The phone's screen as a trackpad: "pad" messages become pointer moves and drags, clicks with
// click counts, two-axis scrolls and control-arrow keystrokes. The pointer it drives is a virtual
// point that follows the real pointer after a short pause and never leaves the displays. Main
// thread only.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/geometry/Point.h"
#include "Platform/input/Event.h"

namespace kestramond {

class PhoneTrackpad {
public:
    enum class Button { left, right, centre };

    // The pause after which a gesture starts again from the real pointer.
    static constexpr double kGestureGap = 0.25;
    // The longest gap between left clicks that still counts them together, and how near they
    // must be on each axis.
    static constexpr double kDoubleClickWindow = 0.45;
    static constexpr double kDoubleClickDistance = 8;

    static PhoneTrackpad& shared();

    // The whole "pad" message; one without a string "a", or with another action, is ignored.
    void handle(const nlohmann::json& message);

    // In global display coordinates, origin at the top left of the primary display.
    platform::Point virtualPoint() const { return virtualPoint_; }
    bool dragging() const { return dragging_; }

    // The nearest point on some display: unchanged when a display holds it, else one point
    // inside the nearest display's edge.
    static platform::Point clampToDisplays(platform::Point point);

private:
    PhoneTrackpad();
    void resetForTest();
    void reseed();
    void reseedIfIdle();
    void setDrag(bool on);
    void move(double dx, double dy);
    void tap(std::int64_t fingers);
    void click(Button button);
    void scroll(double dx, double dy);
    void swipe(std::int64_t fingers, const std::string& dir);
    void post(platform::EventType type, std::int64_t clickCount, std::int64_t button);

    platform::Point virtualPoint_;
    double lastMoveAt_;
    bool dragging_ = false;
    double lastClickAt_;
    platform::Point lastClickPoint_;
    std::int64_t clickChain_ = 1;
};

}  // namespace kestramond
