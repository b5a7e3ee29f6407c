/*
 * Shows a short text in a panel beside the pointer and keeps it there with a 60-per-second timer.
 * Showing sets the owner, sizes the panel to its text, places it and starts the timer; hiding
 * undoes this only for the current owner. A flash is a show followed by a delayed hide, which a
 * generation counter cancels when something newer has taken over.
 */
#include "Kestramond/overlays/PointerCapsule.h"

#include "Kestramond/view/InfoCapsuleView.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

InfoCapsuleView pointerCapsuleFace(const std::string& text) {
    return InfoCapsuleView{text, std::nullopt, InfoCapsuleView::Style::compact};
}

}  // namespace

PointerCapsule& PointerCapsule::shared() {
    static PointerCapsule* instance = [] {
        auto* made = new PointerCapsule;  // kept for the life of the process
        // The pin flag is cleared with the panel, so the next panel is pinned anew. As the
        // generation restarts at 0, an old expiry could match a new number; replacing the liveness
        // token rules that out.
        platform::ResetHooks::add("PointerCapsule", [made] {
            made->followTimer_.invalidate();
            if (made->panel_) made->panel_->orderOut();
            made->owner_.reset();
            made->flashGeneration_ = 0;
            made->text_.clear();
            made->panel_.reset();
            made->host_.reset();
            made->pinned_ = false;
            made->alive_ = std::make_shared<int>(0);
        });
        return made;
    }();
    return *instance;
}

void PointerCapsule::show(const std::string& text, Owner owner) {
    owner_ = owner;
    // Makes pending flash expiries stale, so they cannot take this text down.
    if (owner == Owner::trigger) ++flashGeneration_;
    text_ = text;
    if (!panel_) {
        panel_ = std::make_shared<OverlayPanel>(platform::Size{80, 28}, kLevel);
        host_ = std::make_shared<platform::ui::HostingView>(pointerCapsuleFace(""));
        panel_->setContentView(host_);
    }
    // The text goes in before measuring, and the frame is set before placing, because the
    // placement reads the panel's height.
    host_->setRootView(pointerCapsuleFace(text));
    const platform::Size size = host_->fittingSize();
    host_->setFrame(platform::Rect({0, 0}, size));
    panel_->setFrame(platform::Rect(panel_->frame().origin, size), true);
    place();
    if (!panel_->isVisible()) {
        panel_->setAlphaValue(1);
        panel_->orderFrontRegardless();
        if (!pinned_) {
            StationarySpace::pin(panel_.get());
            pinned_ = true;
        }
    }
    startFollowing();
}

void PointerCapsule::hide(Owner owner) {
    if (!owner_ || *owner_ != owner) return;
    owner_.reset();
    followTimer_.invalidate();
    if (panel_) panel_->orderOut();
}

void PointerCapsule::flash(const std::string& text, double seconds, Owner owner) {
    show(text, owner);
    // Taken after the show, which may itself advance the counter: a first trigger flash goes from
    // 0 to 1 in the show and to 2 here, and expires only if the counter is still 2.
    const int generation = ++flashGeneration_;
    std::weak_ptr<int> alive = alive_;
    platform::MainQueue::asyncAfter(seconds, [this, alive, generation, owner] {
        if (alive.expired() || !panel_) return;
        if (flashGeneration_ == generation) hide(owner);
    });
}

void PointerCapsule::place() {
    if (!panel_) return;
    const std::optional<platform::Point> event = platform::Pointer::shared().eventLocation();
    const std::optional<platform::Screen> primary = platform::Screen::primary();
    if (!event || !primary) return;
    // The event's y runs down from the top of the primary screen, window origins run up. With a
    // top edge at 900, an event at (100, 200) and a height of 28, y flips to 700 and the origin is
    // (116, 658), which puts the centre 28 below the pointer.
    const double flippedY = primary->frame.maxY() - event->y;
    const double height = panel_->frame().height();
    panel_->setFrameOrigin(
        {event->x + kRightOfPointer, flippedY - kBelowPointer - height / 2});
}

void PointerCapsule::startFollowing() {
    if (followTimer_.isValid()) return;
    std::weak_ptr<int> alive = alive_;
    followTimer_ = platform::Timer::scheduled(platform::RunLoop::main(), 1.0 / 60, true,
                                              [this, alive](platform::Timer& t) {
                                                  if (alive.expired()) {
                                                      t.invalidate();
                                                      return;
                                                  }
                                                  if (panel_) place();
                                              });
}

}  // namespace kestramond
