#pragma once

// The click-through panel behind every overlay surface: borderless and non-activating (the front
// app keeps focus), transparent and shadowless, ignoring the mouse, joining all spaces as a
// transient full-screen auxiliary, at the surface's own level. It fades its alpha on the clock.
// Main thread only.

#include <functional>
#include <memory>

#include "Platform/appkit/Window.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

class OverlayPanel : public platform::Panel {
public:
    OverlayPanel(platform::Size size, platform::WindowLevel level);
    ~OverlayPanel() override;

    std::string className() const override { return "OverlayPanel"; }
    bool canBecomeKey() const override { return false; }
    bool canBecomeMain() const override { return false; }
    void cancelOperation() override {}

    // Moves the alpha linearly to `to` over `duration` seconds, then runs `completion`. A newer
    // fade (or `stopFade`) replaces this one and its completion never runs; zero seconds sets the
    // alpha at once.
    void fade(double to, double duration, std::function<void()> completion = {});
    void stopFade();
    bool isFading() const { return fadeTimer_.isValid(); }

private:
    platform::Timer fadeTimer_;
};

}  // namespace kestramond
