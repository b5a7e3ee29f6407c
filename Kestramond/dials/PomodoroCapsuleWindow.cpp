/*
 * Shows a Pomodoro's clock in a floating panel for as long as the timer is not idle, small at rest
 * and expanded on hover, alarm or cue. `update` stores the timer's state and calls `render`, which
 * rebuilds the pill only when a key of its visible state changes. A repeating tracker follows the
 * pointer and clears that key when the hover changes. Dismissal collapses, then shrinks, then
 * hides, redrawing from the stored state. Timed callbacks first check `alive_`, which `reset`
 * replaces.
 */
#include "Kestramond/dials/PomodoroCapsuleWindow.h"

#include "Kestramond/dials/PomodoroPill.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/dials/PomodoroTint.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

constexpr int kCapsuleLevel = 102;
constexpr double kCapsuleTrackerTick = 0.12;
// Seconds for which the pointer is ignored once an alarm or cue has ended.
constexpr double kCapsuleHoverBlock = 0.6;
// Seconds from the collapse to the start of the shrink; the next constant runs from there to the
// hide, 0.74 in all.
constexpr double kCapsuleCollapseHold = 0.42;
constexpr double kCapsuleShrinkHold = 0.32;
constexpr double kCapsuleZoneGrowth = 6;

const char* capsuleFlag(bool on) {
    return on ? "true" : "false";
}

platform::Rect capsuleVisibleFrame() {
    std::optional<platform::Screen> screen = platform::Screen::primary();
    if (!screen) screen = platform::Screen::main();
    return screen ? screen->visibleFrame : platform::Rect{};
}

// The part of the panel the pointer must be in: the expanded box while hovered, the compact one
// otherwise, each grown on every side, both reaching the panel's top edge.
platform::Rect capsuleHoverZone(const platform::Rect& panel, bool hovered) {
    const double midX = panel.midX();
    const double maxY = panel.maxY();
    const platform::Rect zone = hovered ? platform::Rect(midX - 150, maxY - 130, 300, 124)
                                        : platform::Rect(midX - 60, maxY - 44, 120, 38);
    // For a panel with midX 500 and maxY 900 the compact zone grows from x 440–560, y 856–894 to x
    // 434–566, y 850–900, so the growth closes the 6-point gap at the top.
    return zone.insetBy(-kCapsuleZoneGrowth, -kCapsuleZoneGrowth);
}

}  // namespace

PomodoroCapsuleWindow& PomodoroCapsuleWindow::shared() {
    static PomodoroCapsuleWindow& instance = *new PomodoroCapsuleWindow;  // lives as the process
    return instance;
}

PomodoroCapsuleWindow::PomodoroCapsuleWindow() {
    // Capturing `this` holds because the instance made by `shared` is not destroyed.
    platform::ResetHooks::add("PomodoroCapsuleWindow", [this] { reset(); });
}

void PomodoroCapsuleWindow::reset() {
    tracker_.invalidate();
    tracker_ = platform::Timer{};
    if (panel_) panel_->orderOut();
    panel_.reset();
    hosting_.reset();
    onStop = onPause = onContinue = onSwitch = onEditSettings = nullptr;
    cue = false;
    alarmPulse = 0;
    lastText.clear();
    faded_ = closing_ = forceCollapsed_ = wasRinging_ = expanded_ = false;
    hoverBlockedUntil_ = platform::Date::distantPast();
    switchTitle_ = "Break";
    lastPomodoro_.reset();
    lastWork_ = lastRest_ = 0;
    builds_ = 0;
    // Drops the strong reference, so the weak copies in timers, delayed steps and pill actions
    // expire and those callbacks do nothing.
    alive_ = std::make_shared<int>(0);
}

bool PomodoroCapsuleWindow::isShowing() const {
    return panel_ && panel_->isVisible();
}

void PomodoroCapsuleWindow::makePanel() {
    panel_ = std::make_shared<platform::Panel>(platform::Rect{},
                                               platform::StyleMask::nonactivatingPanel,
                                               platform::BackingStore::buffered, false);
    panel_->setOpaque(false);
    panel_->setClearBackground(true);
    panel_->setHasShadow(false);
    // Clicks pass through until `render` finds the capsule expanded.
    panel_->setIgnoresMouseEvents(true);
    panel_->setLevel(kCapsuleLevel);
    panel_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                  platform::CollectionBehavior::stationary |
                                  platform::CollectionBehavior::fullScreenAuxiliary);
    panel_->setFrame({0, 0, kWidth, kHeight}, false);
}

void PomodoroCapsuleWindow::update(const Pomodoro& pomodoro, double work, double rest) {
    if (pomodoro.run == Pomodoro::Run::idle) {
        hide();
        return;
    }
    // `hide` keeps the panel, so it is built on the first showing and again only after `reset`.
    if (!panel_) makePanel();
    const platform::Date now = platform::Clock::shared().now();
    const std::string text = Pomodoro::clockText(pomodoro.remaining(now, work, rest));
    lastPomodoro_ = pomodoro;
    lastWork_ = work;
    lastRest_ = rest;
    // The title names the phase a switch would lead to. It is not in the render key, but the phase
    // it comes from is.
    switchTitle_ = pomodoro.phase == PomodoroPhase::rest ? "Work" : "Break";
    render(text, PomodoroTint::color(pomodoro), pomodoro.run, pomodoro.phase);
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    startTracking();
}

void PomodoroCapsuleWindow::render(const std::string& text, platform::drawing::Color tint,
                                   Pomodoro::Run run, PomodoroPhase phase) {
    if (!panel_) return;
    const std::string runName(toString(run));
    const std::string phaseName(toString(phase));
    // A change in the tint or `alarmPulse` alone does not redraw, as neither is in the key. The
    // key is not empty, so clearing `lastText` forces the next render through.
    const std::string key = text + capsuleFlag(faded_) + runName + phaseName +
                            capsuleFlag(closing_) + capsuleFlag(forceCollapsed_) +
                            capsuleFlag(cue);
    if (key == lastText) return;
    lastText = key;

    // The alarm's bookkeeping comes before the look, so the capsule it collapses also lets the
    // clicks through again.
    const bool ringing = run == Pomodoro::Run::ringing;
    if (ringing) {
        wasRinging_ = true;
    } else if (wasRinging_ && !cue) {
        // The alarm was answered or the cue ended: collapse and let the pointer rest a moment.
        hoverBlockedUntil_ = platform::Clock::shared().now().adding(kCapsuleHoverBlock);
        faded_ = false;
        wasRinging_ = false;
    } else {
        // A cue counts like an alarm: the flag stays set while it lasts, so the first render after
        // it ends takes the collapsing branch above.
        wasRinging_ = cue;
    }
    // An alarm expands the capsule without a hover, otherwise a hover or cue is needed;
    // `forceCollapsed_` overrules all three.
    const bool expanded = ringing ? !forceCollapsed_ : (faded_ || cue) && !forceCollapsed_;
    expanded_ = expanded;
    DebugLog::write("[POMCAP] state=" + runName + " phase=" + phaseName +
                    " hovered=" + capsuleFlag(faded_) + " expanded=" + capsuleFlag(expanded) +
                    " closing=" + capsuleFlag(closing_) +
                    " forceCollapsed=" + capsuleFlag(forceCollapsed_) + " text=" + text);
    // A cue lets clicks through even though it is expanded.
    panel_->setIgnoresMouseEvents(!expanded || cue);

    // The views call whatever action the capsule holds at the moment of the click.
    const std::weak_ptr<int> alive = alive_;
    const auto forward = [alive](std::function<void()> PomodoroCapsuleWindow::*action) {
        return [alive, action] {
            if (alive.expired()) return;
            // Called through a copy, so an action that ends up replacing or clearing the stored
            // one does not destroy the function while it runs.
            const std::function<void()> now = shared().*action;
            if (now) now();
        };
    };
    PomodoroPill pill;
    pill.text = text;
    pill.tint = tint;
    pill.hovered = faded_ && !ringing && !forceCollapsed_;
    pill.ringing = ringing && !forceCollapsed_;
    pill.switchTitle = switchTitle_;
    pill.paused = run == Pomodoro::Run::paused;
    pill.onStop = forward(&PomodoroCapsuleWindow::onStop);
    pill.onPause = forward(&PomodoroCapsuleWindow::onPause);
    pill.onContinue = forward(&PomodoroCapsuleWindow::onContinue);
    pill.onSwitch = forward(&PomodoroCapsuleWindow::onSwitch);
    pill.stateKey = runName;
    pill.closing = closing_;
    pill.alarmPulse = alarmPulse;
    pill.onEditSettings = forward(&PomodoroCapsuleWindow::onEditSettings);
    pill.cueOnly = cue;
    pill.phase = phase;
    ++builds_;
    // `hide` and `reset` drop the hosting view, so the first render after either makes a new one
    // and sets it as the panel's content again.
    if (hosting_) {
        hosting_->setRootView(pill);
    } else {
        hosting_ = std::make_shared<platform::ui::HostingView>(pill);
        panel_->setContentView(hosting_);
    }
    hosting_->setFrame({0, 0, kWidth, kHeight});

    const platform::Rect visible = capsuleVisibleFrame();
    // The origin is the lower left corner, so both the gap and the height come off the top edge.
    // Worked out at each rebuild, so the capsule follows a changed screen.
    panel_->setFrame(
        {visible.midX() - kWidth / 2, visible.maxY() - kTopGap - kHeight, kWidth, kHeight}, true);
}

void PomodoroCapsuleWindow::renderLast() {
    // Nothing to draw before the first `update` or after a `reset`. The time left is worked out
    // afresh, but an unchanged key still stops the redraw, so callers clear `lastText` first.
    if (!lastPomodoro_) return;
    const Pomodoro& p = *lastPomodoro_;
    const platform::Date now = platform::Clock::shared().now();
    render(Pomodoro::clockText(p.remaining(now, lastWork_, lastRest_)), PomodoroTint::color(p),
           p.run, p.phase);
}

void PomodoroCapsuleWindow::startTracking() {
    // Each `update` comes through here, and a running timer is kept so that ticks do not pile up.
    if (tracker_.isValid()) return;
    const std::weak_ptr<int> alive = alive_;
    tracker_ = platform::Timer::scheduled(kCapsuleTrackerTick, true, [alive](platform::Timer& t) {
        if (alive.expired()) {
            t.invalidate();
            return;
        }
        shared().trackerTick();
    });
}

void PomodoroCapsuleWindow::trackerTick() {
    // The timer ends itself once the panel is out of sight; the next `update` that shows it starts
    // another.
    if (!panel_ || !panel_->isVisible()) {
        tracker_.invalidate();
        tracker_ = platform::Timer{};
        return;
    }
    if (platform::Clock::shared().now() >= hoverBlockedUntil_) {
        // The zone depends on the current hover: the pointer must enter the compact box to expand
        // the capsule but leave the larger one to collapse it, which keeps it from flickering at
        // the edge.
        const bool inside = capsuleHoverZone(panel_->frame(), faded_)
                                .contains(platform::Pointer::shared().location());
        if (inside != faded_) {
            // The next render from the ring side shows the change.
            faded_ = inside;
            lastText.clear();
        }
    } else if (faded_) {
        // While the hover is blocked the pointer is not looked at, and a hover still set is ended
        // and redrawn at once.
        faded_ = false;
        lastText.clear();
        renderLast();
    }
}

void PomodoroCapsuleWindow::hide() {
    // Delayed dismissal steps compare this count with the one they captured, so a hide in between
    // cancels them.
    ++hides_;
    closing_ = false;
    forceCollapsed_ = false;
    tracker_.invalidate();
    tracker_ = platform::Timer{};
    if (panel_) {
        panel_->orderOut();
        // The content goes with the hosting view released below, while the empty panel stays for
        // the next showing.
        panel_->setContentView(nullptr);
    }
    hosting_.reset();
    faded_ = false;
    lastText.clear();
}

void PomodoroCapsuleWindow::dismissAnimated() {
    // With nothing on screen to animate, the state is cleared at once.
    if (!panel_ || !panel_->isVisible()) {
        hide();
        return;
    }
    // Stays set until `hide`, so an `update` during the wait cannot expand the capsule again.
    forceCollapsed_ = true;
    lastText.clear();
    renderLast();
    const std::weak_ptr<int> alive = alive_;
    // A capsule hidden meanwhile (and perhaps shown again) is no longer this dismissal's.
    platform::MainQueue::asyncAfter(kCapsuleCollapseHold, [alive, hides = hides_] {
        if (!alive.expired() && shared().hides_ == hides) shared().shrinkAway();
    });
}

void PomodoroCapsuleWindow::shrinkAway() {
    // Handed to the pill and part of the key; the panel stays up for the hold below so the shrink
    // can be seen.
    closing_ = true;
    lastText.clear();
    renderLast();
    const std::weak_ptr<int> alive = alive_;
    platform::MainQueue::asyncAfter(kCapsuleShrinkHold, [alive, hides = hides_] {
        // If two dismissals overlap, the first to get here raises the count and the other's
        // remaining steps do nothing.
        if (!alive.expired() && shared().hides_ == hides) shared().hide();
    });
}

}  // namespace kestramond
