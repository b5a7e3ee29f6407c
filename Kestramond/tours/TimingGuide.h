#pragma once

// The disc beside the pointer while a trigger key is held: a white ring drains clockwise in the
// swipe window and a mark on it shows where the tap window ends. One click-through panel, built on
// first show and kept; the layer animations carry the run, a 60 Hz timer keeps it beside the
// pointer. `begin` and `end` may be called from any thread; all state is the main thread's.

#include <memory>
#include <string>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Timer.h"

namespace platform::drawing {
class ShapeLayer;
}

namespace kestramond {

class OverlayPanel;

class TimingGuide {
public:
    static constexpr const char* kEnabledKey = "trigger.timingGuide";
    static constexpr platform::WindowLevel kLevel = 104;
    static constexpr double kSide = 38;

    static TimingGuide& shared();

    // On unless a Bool says otherwise. Switching it off ends a showing guide.
    static bool enabled();
    static void setEnabled(bool on);
    // The key went down at `pressedAt` (uptime); with `show` false nothing at all happens.
    static void begin(double pressedAt, bool show);
    // Hides a showing guide at once, without a fade. The reason is for the caller's reading only.
    static void end(const std::string& reason);

    OverlayPanel* panel() const { return panel_.get(); }
    platform::drawing::ShapeLayer* ring() const { return ring_.get(); }
    platform::drawing::ShapeLayer* mark() const { return mark_.get(); }
    int generation() const { return generation_; }
    bool isFollowing() const { return followTimer_.isValid(); }

private:
    TimingGuide() = default;
    void show(double pressedAt);
    void endNow();
    void build();
    void place();
    void startRun(double late);
    void fadeOut(int generation);
    void hide();

    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<platform::drawing::ShapeLayer> ring_;
    std::shared_ptr<platform::drawing::ShapeLayer> mark_;
    platform::Timer followTimer_;
    bool pinned_ = false;
    int generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
