#pragma once

// The compact capsule that follows the pointer: one short text just below and right of the
// pointer, shown for an owner. Only the owner holding it can take it down; a flash expires on its
// own unless the capsule was flashed again, or shown for the trigger, meanwhile. One shared
// instance, main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Kestramond/windows/OverlayPanel.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class PointerCapsule {
public:
    enum class Owner { nudge, trigger };

    static constexpr platform::WindowLevel kLevel = 104;
    // The capsule's left edge sits this far right of the pointer, its centre this far below.
    static constexpr double kRightOfPointer = 16;
    static constexpr double kBelowPointer = 28;

    static PointerCapsule& shared();

    void show(const std::string& text, Owner owner);
    void hide(Owner owner);
    void flash(const std::string& text, double seconds, Owner owner);

    std::optional<Owner> owner() const { return owner_; }
    int flashGeneration() const { return flashGeneration_; }
    // The panel, once first shown.
    const OverlayPanel* panel() const { return panel_.get(); }
    bool isFollowing() const { return followTimer_.isValid(); }
    // The text on show; empty while hidden.
    std::string text() const { return owner_ ? text_ : std::string(); }

private:
    PointerCapsule() = default;
    void place();
    void startFollowing();

    std::optional<Owner> owner_;
    int flashGeneration_ = 0;
    std::string text_;
    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    platform::Timer followTimer_;
    bool pinned_ = false;
    // Delayed blocks hold this weakly: a capsule reset between runs ignores stale expiries.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
