#pragma once

// The finger-count badge: a tiny dark capsule riding beside the pointer that shows how many
// fingers rest on the trackpad, coloured by count, a diagnostic aid for the trackpad triggers.
// One shared instance; main thread.

#include <memory>
#include <optional>

#include "Kestramond/windows/OverlayPanel.h"
#include "Platform/drawing/Color.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class FingerBadge {
public:
    static constexpr platform::WindowLevel kLevel = 103;
    static constexpr double kWidth = 40;
    static constexpr double kHeight = 26;
    // The badge moves at most this often.
    static constexpr double kMoveGap = 0.011;

    static FingerBadge& shared();

    // Switches the badge on or off.
    void sync(bool enabled);
    // Shows a finger count (drawn only when it changed).
    void update(int count);
    // Moves the badge beside a pointer position (screen coordinates): its bottom-left corner 7 pt
    // right of and 5 pt above the pointer.
    void follow(platform::Point point);

    // The count drawn last; -1 after the badge was switched off (the next count is drawn).
    int lastCount = -1;
    double lastMoveT = 0;
    // Trackpad taps write these: the count of the last tap, and a count to hold while a lane
    // switch hands the session over.
    std::optional<int> frozen;
    std::optional<int> lastTrigger;

    bool enabled() const { return enabled_; }
    bool isFollowing() const { return followTimer_.isValid(); }
    const OverlayPanel* panel() const { return panel_.get(); }
    platform::ui::HostingView* host() const { return host_.get(); }
    // The panel's origin; none before it was made.
    std::optional<platform::Point> panelOrigin() const;
    // How often the label was drawn.
    int labelDraws() const { return labelDraws_; }

    static platform::drawing::Color countColor(int count);

private:
    FingerBadge() = default;
    void startFollowing();
    OverlayPanel& ensurePanel();
    void drawLabel(int count);

    bool enabled_ = false;
    platform::Timer followTimer_;
    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    int labelDraws_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
