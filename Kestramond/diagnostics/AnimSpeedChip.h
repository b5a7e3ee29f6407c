#pragma once

// The developer build's speed chip: a dark capsule at the bottom left of the primary screen with
// one button per motion speed (1× down to 1⁄16) and a close button. Showing it sets the speed
// override to 1; closing it clears the override. Shown at launch unless "dev.animSpeedChip" is
// false. Main thread.

#include <functional>
#include <memory>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct AnimSpeedChipBody {
    std::function<void()> onClose;
    // The speed shown as selected when the view first appears.
    double initialFactor = 1;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

class AnimSpeedChip {
public:
    static constexpr const char* kEnabledKey = "dev.animSpeedChip";
    static constexpr platform::Size kSize{286, 40};
    static constexpr platform::WindowLevel kLevel = 102;

    static AnimSpeedChip& shared();
    // The user's switch: true unless "dev.animSpeedChip" holds false.
    static bool enabled();

    // Shows the chip at 1× in a developer build with the chip enabled; else nothing.
    void showIfDev();
    // Hides the chip and clears the override.
    void close();

    const std::shared_ptr<ZonePanel>& panel() const { return panel_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

private:
    std::shared_ptr<platform::ui::HostingView> makeHost();

    std::shared_ptr<ZonePanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    // The close button reaches the chip only while it exists.
    std::shared_ptr<AnimSpeedChip*> self_ = std::make_shared<AnimSpeedChip*>(this);
};

}  // namespace kestramond
