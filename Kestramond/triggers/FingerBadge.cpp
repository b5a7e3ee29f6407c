#include "Kestramond/triggers/FingerBadge.h"

#include <string>

#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/View.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

constexpr double kBadgeFollowStep = 1.0 / 60;

ui::View fingerBadgeFace(int count) {
    return ui::ZStack(
               {ui::fill(ui::RoundedRectangle{13, ui::Corners::circular},
                         ui::Color::black.opacity(0.82))
                    .frame(FingerBadge::kWidth, FingerBadge::kHeight),
                ui::Text(std::to_string(count))
                    .font(ui::Font::system(12, platform::drawing::FontWeight::bold).withMonospacedDigits())
                    .foreground(FingerBadge::countColor(count))
                    .frame(FingerBadge::kWidth, 17)
                    .offset(0, 5)},
               ui::Alignment::topLeading())
        .frame(FingerBadge::kWidth, FingerBadge::kHeight)
        .tag("FingerBadge");
}

}  // namespace

FingerBadge& FingerBadge::shared() {
    static FingerBadge* instance = [] {
        auto* made = new FingerBadge;  // kept for the life of the process
        platform::ResetHooks::add("FingerBadge", [made] {
            made->followTimer_.invalidate();
            if (made->panel_) made->panel_->orderOut();
            made->panel_.reset();
            made->host_.reset();
            made->enabled_ = false;
            made->lastCount = -1;
            made->lastMoveT = 0;
            made->frozen.reset();
            made->lastTrigger.reset();
            made->labelDraws_ = 0;
            made->alive_ = std::make_shared<int>(0);
        });
        return made;
    }();
    return *instance;
}

platform::drawing::Color FingerBadge::countColor(int count) {
    if (count <= 0) return platform::drawing::Color::white(1, 0.35);
    if (count == 1) return platform::drawing::Color::white(1);
    if (count <= 3) return platform::drawing::Color::rgb(1.0, 0.62, 0.04);
    return platform::drawing::Color::rgb(0.2, 0.85, 0.35);
}

void FingerBadge::sync(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) {
        startFollowing();
        if (panel_) panel_->orderFrontRegardless();
    } else {
        followTimer_.invalidate();
        if (panel_) panel_->orderOut();
        lastCount = -1;
    }
}

void FingerBadge::startFollowing() {
    if (!enabled_ || followTimer_.isValid()) return;
    std::weak_ptr<int> alive = alive_;
    followTimer_ = platform::Timer::scheduled(
        platform::RunLoop::main(), kBadgeFollowStep, true, [alive](platform::Timer&) {
            if (alive.expired()) return;
            FingerBadge& badge = shared();
            if (auto location = platform::Pointer::shared().eventLocation())
                if (auto primary = platform::Screen::primary())
                    badge.follow({location->x, primary->frame.maxY() - location->y});
            int fingers = 0;
            {
                std::lock_guard guard(TouchMonitor::lock);
                fingers = TouchMonitor::fingersDown.load();
            }
            badge.update(fingers);
        });
}

void FingerBadge::follow(platform::Point point) {
    const double now = platform::Clock::shared().uptime();
    if (!enabled_ || now - lastMoveT <= kMoveGap) return;
    lastMoveT = now;
    ensurePanel().setFrameOrigin({point.x + 7, point.y + 5});
}

void FingerBadge::update(int count) {
    if (!enabled_ || count == lastCount) return;
    lastCount = count;
    ensurePanel();
    drawLabel(count);
}

void FingerBadge::drawLabel(int count) {
    ++labelDraws_;
    host_->setRootView(fingerBadgeFace(count));
}

OverlayPanel& FingerBadge::ensurePanel() {
    if (panel_) return *panel_;
    panel_ = std::make_shared<OverlayPanel>(platform::Size{kWidth, kHeight}, kLevel);
    host_ = std::make_shared<ui::HostingView>(fingerBadgeFace(0));
    host_->setFrame(platform::Rect(0, 0, kWidth, kHeight));
    panel_->setContentView(host_);
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    return *panel_;
}

std::optional<platform::Point> FingerBadge::panelOrigin() const {
    if (!panel_) return std::nullopt;
    return panel_->frame().origin;
}

}  // namespace kestramond
