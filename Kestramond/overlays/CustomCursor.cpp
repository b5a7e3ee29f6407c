/*
 * Hides and restores the system arrow for the custom pointer style. `hide`, `show` and
 * `reinforceHide` share one state object that counts the hides made, so that `show` can undo each
 * of them. While the arrow is hidden, a watchdog checks every second whether it should still be.
 * The two `ArrowHold` objects hide the arrow for a limited time and keep their own flag, display
 * list and timeout, so their hides are balanced apart from the shared count. The code also draws
 * the folder-badged arrow used in folder mode.
 */
#include "Kestramond/overlays/CustomCursor.h"

#include "Kestramond/config/AppPaths.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Platform/appkit/CursorControl.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Path.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

namespace {

// While `hidden` is true, the number of hides to undo is `depth` + 1: one from `hide` and one for
// each `reinforceHide`. `quietly` mutes success messages during a reinforcement.
struct CursorState {
    bool backgroundControlEnabled = false;
    bool quietly = false;
    platform::Timer watchdog;
    int depth = 0;
    bool hidden = false;
    bool probeStarted = false;
    // Delayed blocks hold this weakly: state reset between runs ignores stale timeouts.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};


CursorState& cursorState() {
    static CursorState* state = [] {
        auto* made = new CursorState;  // kept for the life of the process
        platform::ResetHooks::add("CustomCursor", [made] {
            made->watchdog.invalidate();
            *made = CursorState{};
            // The holds live outside `CursorState`, so overwriting it does not clear them.
            CustomCursor::flightHold().reset();
            CustomCursor::dialHold().reset();
            // Cleared by hand because `ArrowHold::reset`, unlike `release`, does not run the
            // release callback.
            CustomCursor::dialTurnHiddenForTap.store(false);
        });
        return made;
    }();
    return *state;
}

void cursorHideOn(const std::vector<std::uint32_t>& displays) {
    // Without an installed cursor control this does nothing, yet callers still update their flags
    // and counts as if the arrow had been hidden.
    if (auto* control = platform::CursorControl::installed())
        for (std::uint32_t d : displays) control->hideCursor(d);
}

void cursorShowOn(const std::vector<std::uint32_t>& displays) {
    if (auto* control = platform::CursorControl::installed())
        for (std::uint32_t d : displays) control->showCursor(d);
}

// Replaces any earlier watchdog with a new repeating one, so there is at most one. It catches the
// case where the ring has closed, or the style or scope has changed, without a call to `show`.
void startCursorWatchdog() {
    CursorState& s = cursorState();
    s.watchdog.invalidate();
    s.watchdog = platform::Timer::scheduled(platform::RunLoop::main(), 1, true, [](platform::Timer&) {
        if (!cursorState().hidden) return;
        RadialMenuController* ring = RadialMenuController::shared();
        // A ring that was never created counts as closed.
        const bool open = ring && ring->isVisible();
        if (CustomCursor::wantsArrowHidden(open)) return;
        DebugLog::write("[CURSOR] watchdog restored the arrow (menu not open)");
        // An unforced call is enough: `wantsArrowHidden` has just returned false with the menu's
        // state, which rules out the custom style in global scope, the one case where `show` would
        // refuse.
        CustomCursor::show(false);
    });
}

}  // namespace

bool CustomCursor::styleEnabled() { return ConfigManager::shared().config().cursorStyle != "system"; }

// An open menu hides the arrow in either scope; with the menu closed, only the "global" scope
// does. The system style overrides both.
bool CustomCursor::wantsArrowHidden(bool menuOpen) {
    if (!styleEnabled()) return false;
    if (menuOpen) return true;
    return ConfigManager::shared().config().cursorScope == "global";
}

std::vector<std::uint32_t> CustomCursor::activeDisplays() {
    auto* control = platform::CursorControl::installed();
    if (!control) return {};
    if (auto list = control->activeDisplays(); list && !list->empty()) return *list;
    // When the list is missing or empty, the main display is used, so a hide still has a target.
    return {control->mainDisplay()};
}

void CustomCursor::enableBackgroundCursorControl() {
    CursorState& s = cursorState();
    if (s.backgroundControlEnabled) return;
    // Set before the result is known, so a failed request is not repeated on every hide;
    // `reinforceHide` clears it to ask again.
    s.backgroundControlEnabled = true;
    auto* control = platform::CursorControl::installed();
    const auto result = control ? control->setsCursorInBackground() : std::nullopt;
    if (!result) {
        DebugLog::write("[CURSOR] SetsCursorInBackground unavailable — arrow will stay visible");
        return;
    }
    if (!s.quietly)
        DebugLog::write("[CURSOR] SetsCursorInBackground enabled (cid=" +
                        std::to_string(result->connection) + ", err=" +
                        std::to_string(result->status) + ")");
}

void CustomCursor::hide() {
    CursorState& s = cursorState();
    // The check on `hidden` makes repeated calls harmless: a second hide would raise the number of
    // hides without raising `depth`, and `show` would then undo one too few.
    if (!styleEnabled() || s.hidden) return;
    // Asked for before hiding, because without background control the arrow stays visible.
    enableBackgroundCursorControl();
    cursorHideOn(activeDisplays());
    s.hidden = true;
    if (!s.quietly)
        DebugLog::write(std::string("[CURSOR] system arrow hidden (style=") +
                        (styleEnabled() ? "dot" : "system") + ")");
    startCursorWatchdog();
}

void CustomCursor::show(bool force) {
    CursorState& s = cursorState();
    if (!s.hidden) return;
    // In global scope the arrow stays out even after the menu closes, so only a forced call brings
    // it back there.
    if (!force && styleEnabled() && ConfigManager::shared().config().cursorScope == "global") return;
    // Undoes the reinforcements first, then the original hide below. After one `hide` and two
    // `reinforceHide` calls, `depth` is 2 and each display gets three shows.
    while (s.depth > 0) {
        cursorShowOn(activeDisplays());
        --s.depth;
    }
    cursorShowOn(activeDisplays());
    s.hidden = false;
    s.watchdog.invalidate();
    DebugLog::write("[CURSOR] system arrow restored");
}

void CustomCursor::reinforceHide() {
    CursorState& s = cursorState();
    if (!styleEnabled() || !s.hidden) return;
    // Clearing the flag makes `enableBackgroundCursorControl` send its request again instead of
    // returning early; `quietly` keeps the repeat out of the log.
    s.backgroundControlEnabled = false;
    s.quietly = true;
    enableBackgroundCursorControl();
    s.quietly = false;
    cursorHideOn(activeDisplays());
    ++s.depth;
}

// The arrow drawn as it is, a small blue folder tucked below and right of its tip.
const platform::Cursor& CustomCursor::folderModeCursor() {
    static const platform::Cursor* cursor = [] {
        namespace drawing = platform::drawing;
        const platform::Cursor& arrow = platform::Cursor::arrow();
        drawing::RenderSurface surface({30, 30}, 2);
        drawing::GraphicsContext& g = surface.context();
        g.drawImage(arrow.image, {0, 0, 17, 23});
        const drawing::Color blue = drawing::Color::rgb(0.24, 0.56, 0.96);
        drawing::StrokeStyle rim;
        rim.lineWidth = 1.5;
        const drawing::Path tab = drawing::Path::roundedRect({15, 14, 6, 4}, 1.2);
        const drawing::Path body = drawing::Path::roundedRect({15, 16, 13, 10}, 2);
        // Both white rims are stroked before either fill. The fills then cover the inner half of
        // each stroke and the line where tab and body overlap, leaving a single outline around the
        // whole folder.
        g.stroke(tab, drawing::Color::white(1), rim);
        g.stroke(body, drawing::Color::white(1), rim);
        g.fill(tab, blue);
        g.fill(body, blue);
        return new platform::Cursor{surface.image("folder badge cursor"), arrow.hotSpot};
    }();
    return *cursor;
}

void CustomCursor::folderMode() {
    platform::Pointer::shared().setCursor(folderModeCursor());
}

bool CustomCursor::hidden() { return cursorState().hidden; }
int CustomCursor::depth() { return cursorState().depth; }
bool CustomCursor::watchdogRunning() { return cursorState().watchdog.isValid(); }

void CustomCursor::startVisibilityProbe() {
    CursorState& s = cursorState();
    if (!AppPaths::isDevBuild() || s.probeStarted || !DebugLog::probeChannels().contains("CURSOR"))
        return;
    s.probeStarted = true;
    DebugLog::write("[CURSOR] PROBE visibility recorder OFF — CGCursorIsVisible is gone on this macOS");
}

// ---- Holds ----

CustomCursor::ArrowHold& CustomCursor::flightHold() {
    static ArrowHold* hold = new ArrowHold("flight", nullptr);  // kept for the life of the process
    return *hold;
}

CustomCursor::ArrowHold& CustomCursor::dialHold() {
    // Clearing the flag in the release callback covers a timeout as well as an explicit release.
    static ArrowHold* hold =  // kept for the life of the process
        new ArrowHold("dial turn", [] { CustomCursor::dialTurnHiddenForTap.store(false); });
    return *hold;
}

CustomCursor::ArrowHold::ArrowHold(std::string name, std::function<void()> onRelease)
    : name_(std::move(name)), onRelease_(std::move(onRelease)) {}

void CustomCursor::ArrowHold::hold(double seconds, const std::string& timeoutWhy) {
    if (!hidden_) {
        enableBackgroundCursorControl();
        // Remembered so that `release` shows the arrow on the same displays, even if the set of
        // active ones has changed since.
        displays_ = activeDisplays();
        cursorHideOn(displays_);
        hidden_ = true;
        DebugLog::write("[CURSOR] " + name_ + " hide — arrow out on " +
                        std::to_string(displays_.size()) + " display(s)");
    }
    if (timer_) timer_->cancel();
    std::weak_ptr<int> alive = cursorState().alive;
    timer_ = platform::MainQueue::asyncAfter(seconds, [this, alive, timeoutWhy] {
        if (alive.expired()) return;
        release(timeoutWhy);
    });
}

void CustomCursor::ArrowHold::release(const std::string& why) {
    if (!hidden_) return;
    if (timer_) timer_->cancel();
    timer_.reset();
    cursorShowOn(displays_);
    displays_.clear();
    hidden_ = false;
    DebugLog::write("[CURSOR] " + name_ + " show — arrow back (" + why + ")");
    if (onRelease_) onRelease_();
}

// Forgets the hold without showing the arrow, logging or running the release callback.
void CustomCursor::ArrowHold::reset() {
    if (timer_) timer_->cancel();
    timer_.reset();
    displays_.clear();
    hidden_ = false;
}

}  // namespace kestramond
