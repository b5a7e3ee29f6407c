/*
 * Shows short messages either in a panel at the top of the screen or in the pointer capsule, and
 * tracks which of the two it is using. Everything goes through one shared state: `present` fills,
 * places and fades in the panel and starts its hide timer, while the pointer route drops the panel
 * and hands the text to `PointerCapsule`. `showInfo` also records the text and an expiry time,
 * which `showArmHint` and `hideArmHint` consult so that a hint neither repeats nor cuts short a
 * live refusal.
 */
#include "Kestramond/overlays/FiredToast.h"

#include <memory>

#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/PointerCapsule.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

constexpr const char* kToastIcon = "info.circle";
constexpr double kToastTopGap = 8;

// `refusalUntil` is a moment on the uptime clock, not a length of time; 0 means no live refusal.
// `pointerUp` records that this service put up the pointer capsule and so should take it down.
struct ToastState {
    std::shared_ptr<OverlayPanel> panel;
    std::shared_ptr<platform::ui::HostingView> host;
    platform::Timer hideTimer;
    bool armHintUp = false;
    bool pointerUp = false;
    double refusalUntil = 0;
    std::optional<std::string> capsuleText;
    std::vector<FiredToast::Info> shown;
    std::vector<FiredToast::Presented> presented;
};

ToastState& toastState() {
    static ToastState* s = [] {
        auto* made = new ToastState;  // kept for the life of the process
        platform::ResetHooks::add("FiredToast", [made] {
            // The timer and the panel are stopped before the state is overwritten, since
            // afterwards nothing here could reach the old panel to order it out.
            made->hideTimer.invalidate();
            if (made->panel) made->panel->orderOut();
            *made = ToastState{};
        });
        return made;
    }();
    return *s;
}

double toastNow() { return platform::Clock::shared().uptime(); }

InfoCapsuleView toastCapsule(const std::string& text) {
    return InfoCapsuleView{text, std::string(kToastIcon), InfoCapsuleView::Style::regular};
}

void ensureToastPanel(ToastState& s) {
    if (s.panel) return;
    // The size is only a starting value; `fitToastContent` replaces it before the panel is shown.
    s.panel = std::make_shared<OverlayPanel>(platform::Size{200, 40}, FiredToast::kLevel);
    s.host = std::make_shared<platform::ui::HostingView>(platform::ui::View{});
    s.panel->setContentView(s.host);
}

// Puts the view in and sizes host and panel to its fitting size.
void fitToastContent(ToastState& s, platform::ui::View view) {
    s.host->setRootView(std::move(view));
    // Measured after the new root view is set, so the size belongs to this message and not the
    // last one.
    const platform::Size size = s.host->fittingSize();
    s.host->setFrame(platform::Rect({0, 0}, size));
    s.panel->setFrame(platform::Rect(s.panel->frame().origin, size), true);
}

void hidePointerUp(ToastState& s) {
    // Leaves the pointer capsule alone unless this service put it up.
    if (!s.pointerUp) return;
    s.pointerUp = false;
    PointerCapsule::shared().hide(PointerCapsule::Owner::trigger);
}

// Takes the panel away at once, without a fade, because the message is about to appear beside the
// pointer instead.
void dropNotchCapsule(ToastState& s) {
    s.hideTimer.invalidate();
    if (s.panel) {
        s.panel->stopFade();
        s.panel->orderOut();
    }
}

std::optional<platform::Screen> toastScreen() {
    const platform::Point pointer = platform::Pointer::shared().location();
    for (const platform::Screen& screen : platform::Screen::screens())
        if (screen.frame.contains(pointer)) return screen;
    // Used when the pointer lies on no listed screen; the result may still be empty, so callers
    // must check it.
    return platform::Screen::main();
}

}  // namespace

void FiredToast::present(platform::ui::View view, double hold, Placement) {
    ToastState& s = toastState();
    // A new toast ends whatever hint or refusal was up. Because this wipes `capsuleText` and
    // `refusalUntil`, `showInfo` and `showArmHint` must set their values after calling here, not
    // before.
    s.armHintUp = false;
    hidePointerUp(s);
    s.refusalUntil = 0;
    s.capsuleText.reset();
    const std::optional<platform::Screen> screen = toastScreen();
    if (!screen) return;
    ensureToastPanel(s);
    fitToastContent(s, std::move(view));
    const platform::Rect visible = screen->visibleFrame;
    const platform::Size size = s.panel->frame().size;
    // The y axis points up, so the panel's height and the gap are taken off the top edge. With a
    // visible frame from x 0 to 1440 and a top at 875, a 200 by 40 toast gets its origin at (620,
    // 827).
    s.panel->setFrameOrigin({visible.midX() - size.width / 2,
                             visible.maxY() - size.height - kToastTopGap});
    // A fade left over from the previous toast is stopped first, so it cannot work against the new
    // fade-in.
    s.panel->stopFade();
    s.panel->setAlphaValue(0);
    s.panel->orderFrontRegardless();
    StationarySpace::pin(s.panel.get());
    s.panel->fade(1, kFadeIn);
    // The earlier toast's timer must go, or it would fade this one out before its own hold is
    // over.
    s.hideTimer.invalidate();
    s.hideTimer = platform::Timer::scheduled(platform::RunLoop::main(), hold, false,
                                             [](platform::Timer&) {
                                                 ToastState& t = toastState();
                                                 if (!t.panel) return;
                                                 OverlayPanel* panel = t.panel.get();
                                                 panel->fade(0, kFadeOut, [panel] { panel->orderOut(); });
                                             });
}

void FiredToast::present(const InfoCapsuleView& view, double hold, Placement placement) {
    // Only this overload records. `showInfo` and `showArmHint` wrap their capsule in a `View`
    // first, which selects the other overload and keeps them out of `presented()`.
    toastState().presented.push_back(Presented{view, hold, placement});
    present(platform::ui::View(view), hold, placement);
}

void FiredToast::showInfo(const std::string& text, double hold, bool atPointer) {
    ToastState& s = toastState();
    s.shown.push_back(Info{text, hold, atPointer});
    if (atPointer) {
        // The pointer route does not pass through `present`, so the hint flag is cleared here.
        s.armHintUp = false;
        dropNotchCapsule(s);
        PointerCapsule::shared().flash(text, hold, PointerCapsule::Owner::trigger);
        s.pointerUp = true;
    } else {
        present(platform::ui::View(toastCapsule(text)), hold, Placement::notch);
    }
    s.capsuleText = text;
    // Set last, as `present` zeroes it. At uptime 100 with a 3 s hold, the refusal is live until
    // 103.
    s.refusalUntil = toastNow() + hold;
}

void FiredToast::showArmHint(const std::string& text, bool atPointer) {
    ToastState& s = toastState();
    // The same text is already up as a refusal, so it is not shown again; only the flag is set, so
    // that `hideArmHint` knows a hint has to be ended.
    if (toastNow() < s.refusalUntil && s.capsuleText == text) {
        s.armHintUp = true;
        return;
    }
    if (atPointer) {
        dropNotchCapsule(s);
        PointerCapsule::shared().show(text, PointerCapsule::Owner::trigger);
        s.pointerUp = true;
    } else {
        present(platform::ui::View(toastCapsule(text)), kArmHintHold, Placement::notch);
    }
    s.capsuleText = text;
    s.armHintUp = true;
}

void FiredToast::hideArmHint() {
    ToastState& s = toastState();
    if (!s.armHintUp) return;
    s.armHintUp = false;
    // With a refusal live until 103, ending the hint at 101 leaves the toast to its own timer,
    // while ending it at 104 hides it.
    if (!(toastNow() < s.refusalUntil)) hide();
}

void FiredToast::hide() {
    ToastState& s = toastState();
    hidePointerUp(s);
    // Stopped even when the panel is not visible, so no old timer starts a second fade later.
    s.hideTimer.invalidate();
    if (!s.panel || !s.panel->isVisible()) return;
    OverlayPanel* panel = s.panel.get();
    panel->fade(0, kHideFade, [panel] { panel->orderOut(); });
}

// Does the cost of building and first rendering before a real toast needs them. An existing panel
// means that work is already done, so it returns early.
void FiredToast::prewarm() {
    ToastState& s = toastState();
    if (s.panel) {
        DebugLog::write("[TOAST] prewarm: already built by an earlier toast");
        return;
    }
    ensureToastPanel(s);
    fitToastContent(s, platform::ui::View(toastCapsule(std::string(BuildInfo::kProductName))));
    std::optional<platform::Screen> screen = platform::Screen::main();
    if (!screen) {
        const auto all = platform::Screen::screens();
        if (!all.empty()) screen = all.front();
    }
    // Without a screen there is nowhere to park: the panel is built, the render waits for the
    // first toast.
    if (!screen) return;
    // Parked 100 points beyond the screen's right edge and fully transparent, so the panel can be
    // ordered in without being seen.
    s.panel->setFrameOrigin({screen->frame.maxX() + 100, screen->frame.minY()});
    s.panel->setAlphaValue(0);
    s.panel->orderFrontRegardless();
    s.host->updateNow();
    (void)s.host->render();
    // Held weakly so this block does not keep the panel alive if a reset drops it first.
    std::weak_ptr<OverlayPanel> parked = s.panel;
    platform::MainQueue::async([parked] {
        // A toast shown meanwhile keeps the panel.
        auto panel = parked.lock();
        // A valid hide timer means a toast has taken over the panel since, so ordering it out
        // would remove a message still on show.
        if (panel && !toastState().hideTimer.isValid()) panel->orderOut();
        DebugLog::write("[TOAST] prewarmed (panel + hosting view rendered once, parked out)");
    });
}

std::optional<std::string> FiredToast::capsuleText() { return toastState().capsuleText; }
double FiredToast::refusalUntil() { return toastState().refusalUntil; }
void FiredToast::setCapsuleText(std::optional<std::string> text) {
    toastState().capsuleText = std::move(text);
}
void FiredToast::setRefusalUntil(double uptime) { toastState().refusalUntil = uptime; }
bool FiredToast::armHintUp() { return toastState().armHintUp; }
const OverlayPanel* FiredToast::panel() { return toastState().panel.get(); }
std::vector<FiredToast::Info> FiredToast::shownInfos() { return toastState().shown; }
std::vector<FiredToast::Presented> FiredToast::presented() { return toastState().presented; }

}  // namespace kestramond
