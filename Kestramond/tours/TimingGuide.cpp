/*
 * Shows a small draining ring beside the pointer while a trigger key is held. Presses come in
 * through begin and end, which pass the work to the main queue; there the panel is built on first
 * use, placed, animated and made to follow the pointer by a timer. A run ends by itself with a
 * fade or early through end. Each show takes a new generation number, and delayed callbacks act
 * only if their number is still current, so an old run cannot hide a newer one.
 */
#include "Kestramond/tours/TimingGuide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/OverlayPanel.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/guides/TriggerTimingGuide.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerAnimation.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

namespace drawing = platform::drawing;

namespace {

constexpr double kGuideFollowStep = 1.0 / 60;
// The dim of the ring and the mark's exit, at these fractions of the run: held until the tap
// mark (0.625 of 0.4 s), gone by 0.266 s.
const std::vector<double> kGuideKeyTimes = {0, 0.625, 0.665, 1};

// Layer geometry is drawn y-down: the panel's y-up points are mirrored about its middle.
platform::Point timingGuideDown(double x, double yUp) {
    return {x, TimingGuide::kSide - yUp};
}

// Gives the three animations the same start and length, so their fractions mean the same moment.
// The last state is held after the end, as the ring would otherwise jump back to full during the
// fade-out; hide removes the animations.
drawing::BasicAnimation timingGuideRun(drawing::BasicAnimation a, double start) {
    a.duration = TriggerTimingGuide::total;
    a.beginTime = start;
    a.fillsForwards = true;
    a.fillsBackwards = true;
    a.removedOnCompletion = false;
    return a;
}

}  // namespace

TimingGuide& TimingGuide::shared() {
    static TimingGuide* instance = [] {
        auto* made = new TimingGuide;  // kept for the life of the process
        // A reset sets the generation back to 0, so a callback from before it could carry a number
        // that is used again, such as 1. Replacing alive_ lets the weak pointers in those
        // callbacks expire, which stops them.
        platform::ResetHooks::add("TimingGuide", [made] {
            made->followTimer_.invalidate();
            if (made->panel_) made->panel_->orderOut();
            made->panel_.reset();
            made->ring_.reset();
            made->mark_.reset();
            made->pinned_ = false;
            made->generation_ = 0;
            made->alive_ = std::make_shared<int>(0);
        });
        return made;
    }();
    return *instance;
}

// Without a stored choice the guide is on.
bool TimingGuide::enabled() {
    return platform::UserDefaults::standard().boolean(kEnabledKey).value_or(true);
}

void TimingGuide::setEnabled(bool on) {
    platform::UserDefaults::standard().set(kEnabledKey, on);
    DebugLog::write(std::string("[TIMING] guide ") + (on ? "on" : "off"));
    if (!on) end("switched off");
}

// The press time travels along, so time spent waiting in the queue counts as lateness in show.
void TimingGuide::begin(double pressedAt, bool show) {
    if (!show) return;
    platform::MainQueue::async([pressedAt] { shared().show(pressedAt); });
}

void TimingGuide::end(const std::string&) {
    platform::MainQueue::async([] { shared().endNow(); });
}

void TimingGuide::endNow() {
    // With no panel on screen there is no run to end. Otherwise the new number makes the run's
    // pending fade-out, or the end of a fade under way, do nothing.
    if (!panel_ || !panel_->isVisible()) return;
    ++generation_;
    hide();
}

// Runs once per panel. The ring and the mark are kept as members because each run animates them;
// the disc never changes. The layers are added from back to front: disc, ring, mark.
void TimingGuide::build() {
    panel_ = std::make_shared<OverlayPanel>(platform::Size{kSide, kSide}, kLevel);
    auto content = std::make_shared<platform::ui::NativeView>();
    content->setFrame({0, 0, kSide, kSide});
    content->setWantsLayer(true);
    drawing::Layer& root = *content->layer();
    const platform::Rect bounds{0, 0, kSide, kSide};

    auto disc = drawing::ShapeLayer::make();
    disc->setFrame(bounds);
    disc->path = drawing::Path::ellipse({5, 5, 28, 28});
    disc->fillColor = drawing::Color::black.opacity(0.82);
    disc->strokeColor = std::nullopt;

    ring_ = drawing::ShapeLayer::make();
    ring_->setFrame(bounds);
    drawing::Path circle;
    // One turn clockwise from twelve o'clock (angles grow clockwise in y-down geometry).
    circle.addArc({19, 19}, 12, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    ring_->path = circle;
    ring_->fillColor = std::nullopt;
    ring_->strokeColor = drawing::Color::white(1);
    ring_->lineWidth = 2.5;
    ring_->lineCap = drawing::LineCap::round;

    mark_ = drawing::ShapeLayer::make();
    mark_->setFrame(bounds);
    drawing::Path tick;
    const double r2 = std::numbers::sqrt2;
    // The mark points down and to the right, from 4√2·√2 = 8 to 17 points from the centre. That is
    // 135° clockwise from twelve, or 0.375 of the turn, where the draining ring's end arrives
    // after 0.625 of the run.
    tick.moveTo(timingGuideDown(19 + 4 * r2, 19 - 4 * r2));
    tick.lineTo(timingGuideDown(19 + 8.5 * r2, 19 - 8.5 * r2));
    mark_->path = tick;
    mark_->fillColor = std::nullopt;
    mark_->strokeColor = drawing::Color::white(1);
    mark_->lineWidth = 2;
    mark_->lineCap = drawing::LineCap::round;

    root.addSublayer(disc);
    root.addSublayer(ring_);
    root.addSublayer(mark_);
    panel_->setContentView(content);
}

// The pointer's y grows downwards and the panel's upwards, hence the flip at the primary screen's
// top. With a pointer at (100, 200) and a top of 900 the origin is (113, 673). Without a pointer
// or screen the panel stays where it was.
void TimingGuide::place() {
    if (!panel_) return;
    const auto pointer = platform::Pointer::shared().eventLocation();
    const auto primary = platform::Screen::primary();
    if (!pointer || !primary) return;
    // The disc's left edge 18 pt right of the pointer, its centre 8 pt below it.
    panel_->setFrameOrigin({pointer->x + 18 - 5, primary->frame.maxY() - pointer->y - 8 - 19});
}

void TimingGuide::show(double pressedAt) {
    const int g = ++generation_;
    if (!panel_) build();
    place();
    const double late = std::max(0.0, platform::Clock::shared().uptime() - pressedAt);
    startRun(late);
    // A show may come in the middle of the last run's fade, which would leave the panel partly
    // transparent.
    panel_->stopFade();
    panel_->setAlphaValue(1);
    panel_->orderFrontRegardless();
    if (!pinned_) {
        StationarySpace::pin(panel_.get());
        pinned_ = true;
    }
    // A timer still running from the previous show is kept, so there are never two.
    if (!followTimer_.isValid()) {
        std::weak_ptr<int> alive = alive_;
        followTimer_ = platform::Timer::scheduled(platform::RunLoop::main(), kGuideFollowStep, true,
                                                  [alive](platform::Timer&) {
                                                      if (!alive.expired()) shared().place();
                                                  });
    }
    std::weak_ptr<int> alive = alive_;
    // Waits only for what is left of the run: 0.05 s late leaves 0.35 of 0.4 s. A show later than
    // the whole run starts fading at once.
    platform::MainQueue::asyncAfter(std::max(0.0, TriggerTimingGuide::total - late),
                                    [alive, g] {
                                        if (alive.expired() || shared().generation_ != g) return;
                                        shared().fadeOut(g);
                                    });
}

void TimingGuide::startRun(double late) {
    if (!ring_ || !mark_) return;
    // Moved back by how late the show is, so it shows the state the press has really reached.
    const double start = platform::Clock::shared().mediaTime() - late;
    // The ring drains over the whole run. At the mark it dims to 0.4 while the mark itself
    // disappears.
    drawing::BasicAnimation drain =
        timingGuideRun(drawing::BasicAnimation::make("strokeEnd", 1.0, 0.0, 0), start);
    drawing::BasicAnimation dim = timingGuideRun(
        drawing::KeyframeAnimation::make("opacity", {1, 1, 0.4, 0.4}, kGuideKeyTimes, 0), start);
    drawing::BasicAnimation passed = timingGuideRun(
        drawing::KeyframeAnimation::make("opacity", {1, 1, 0, 0}, kGuideKeyTimes, 0), start);
    // The old animations go and the new ones come in one transaction with implicit actions off, so
    // no state in between is drawn.
    drawing::Transaction::begin();
    drawing::Transaction::setDisableActions(true);
    ring_->removeAllAnimations();
    mark_->removeAllAnimations();
    ring_->add(drain, "drain");
    ring_->add(dim, "dim");
    mark_->add(passed, "passed");
    drawing::Transaction::commit();
}

void TimingGuide::fadeOut(int g) {
    if (!panel_) return;
    std::weak_ptr<int> alive = alive_;
    // Checked again at the end of the fade, because a new press may have started a run meanwhile.
    panel_->fade(0, TriggerTimingGuide::fadeOut, [alive, g] {
        if (!alive.expired() && shared().generation_ == g) shared().hide();
    });
}

// The panel and its layers are kept for the next show; only the timer and the held animations are
// ended.
void TimingGuide::hide() {
    followTimer_.invalidate();
    if (!panel_) return;
    panel_->stopFade();
    panel_->orderOut();
    if (ring_) ring_->removeAllAnimations();
    if (mark_) mark_->removeAllAnimations();
}

}  // namespace kestramond
