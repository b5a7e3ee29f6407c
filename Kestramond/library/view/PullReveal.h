#pragma once

// The pull at the top of the library's scroll list: a two-finger scroll past the top, reported
// as a distance while the fingers move and as a strength when they lift; the effect that shrinks
// and fades what is pulled away; and the holder of the scroll view's proxy. Momentum after a
// flick and wheels without phases never pull. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/appkit/EventMonitor.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/View.h"

namespace kestramond {

// Keeps the library scroll view's proxy for scrolls on command.
struct ScrollProxyBox {
    std::optional<platform::ui::ScrollViewProxy> proxy;
};

struct PullReveal {
    bool active = false;
    bool atTop = true;
    std::function<void(double)> pull;
    std::function<void(double)> onRelease;
    // The window whose scrolls count (0: any).
    int windowNumber = 0;

    // Watches the application's scroll events for as long as it lives.
    class Coordinator {
    public:
        Coordinator();
        ~Coordinator();
        Coordinator(const Coordinator&) = delete;
        Coordinator& operator=(const Coordinator&) = delete;

        platform::EventMonitor::Token monitor = 0;
        double travel = 0;
        bool inGesture = false;
        bool active = false;
        bool atTop = true;
        int windowNumber = 0;
        std::function<void(double)> setPull = [](double) {};
        std::function<void(double)> onRelease = [](double) {};

        // One scroll event, before it is dispatched; it always goes on unchanged.
        void handle(const platform::Event& event);
    };

    // The strength of a release after `travel` points: 0 up to 14, then 1 − e^(−(travel−14)/70).
    static double strength(double travel);
    void sync(Coordinator& coordinator) const;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

// The content scaled by 1 − 0.07 t about its centre and drawn at opacity 1 − t.
struct RevealAway {
    double t = 0;
    platform::ui::View body(platform::ui::Context&, platform::ui::View content) const {
        return content.scaleEffect(1 - 0.07 * t).opacity(1 - t);
    }
    bool operator==(const RevealAway&) const = default;
};

}  // namespace kestramond
