#pragma once

// The "Feedback" chip beside the open ring: a small capsule in the bottom-right corner of the
// ring's screen that opens the feedback window. It lives in a non-activating panel of its own,
// built and drawn once off screen shortly after launch; a developer build never shows it.
// Main thread only.

#include <functional>
#include <memory>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FeedbackChipView {
    std::function<void()> onTap;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

class FeedbackChipController {
public:
    static constexpr platform::Size kSize{132, 34};
    static constexpr double kInset = 16;
    static constexpr platform::WindowLevel kLevel = 102;

    static FeedbackChipController& shared();

    // Told the chip's frame whenever it shows, and the zero rectangle when it hides.
    std::function<void(platform::Rect)> onFrameChange;

    // Builds the panel and draws it once, parked past the right edge of the main screen.
    void prewarm();
    // Places the chip in the bottom-right corner of `window`'s screen and shows it.
    void show(platform::Window* beside);
    void hide();

    const std::shared_ptr<ZonePanel>& panel() const { return panel_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

private:
    void ensurePanel();

    std::shared_ptr<ZonePanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond
