#pragma once

// The roaming pointer: with the custom pointer style on and the scope "global", the system
// arrow stays hidden everywhere and the program's own pointer follows the hand 120 times a
// second in a small click-through panel at the cursor's level. It imitates the system cursor's
// shape, shrinks while a button is down, steps aside while the user types into a text field,
// re-asserts itself after Space changes and app switches, and stands down for a screen capture.
// While the ring is open it sits on the ring's truth point as a plain dot. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/view/PointerDotView.h"
#include "Kestramond/windows/OverlayPanel.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class GlobalCursorOverlay {
public:
    static GlobalCursorOverlay& shared();

    // The style is on and the scope is "global".
    static bool wanted();

    void start();
    // Pauses: the follow timer stops, the panel goes out, the arrow comes back.
    void stop();
    // Ends: observers removed, panel closed and dropped.
    void shutdown();
    void standDown();
    void standUp();
    void noteClick(bool down);
    void noteTyping(bool cmdOrCtrl);
    // The ring's truth point (screen coordinates), or none.
    void setTruthPoint(std::optional<platform::Point> point);
    void prewarmComposite();

    // What tests and the ring read.
    const OverlayPanel* panel() const { return panel_.get(); }
    const PointerState& state() const { return *state_; }
    std::optional<platform::Point> truthOverride() const { return truthOverride_; }
    bool isRunning() const { return ticker_.isValid(); }
    bool typingHidden() const { return typingHidden_; }
    bool observing() const { return spaceObserver_.has_value(); }
    platform::ui::HostingView* host() const { return host_.get(); }

    void follow();

private:
    GlobalCursorOverlay() = default;
    void makePanel();
    void observeSpaceChanges();
    void reassert(const std::string& reason, bool quiet);
    void removeObservers();
    void reset();

    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    platform::Timer ticker_;
    std::optional<platform::Point> truthOverride_;
    std::shared_ptr<PointerState> state_ = std::make_shared<PointerState>();
    bool typingHidden_ = false;
    int sampleTick_ = 0;
    std::int32_t lastSeed_ = -1;
    std::optional<platform::NotificationCenter::Token> spaceObserver_;
    std::optional<platform::NotificationCenter::Token> activationObserver_;
    std::optional<platform::NotificationCenter::Token> deactivationObserver_;
    int tick_ = 0;
    std::optional<platform::Point> lastPoint_;  // none: place the panel at the next step
    // Delayed blocks hold this weakly: a reset between runs ignores them.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
