// Recentring the open ring: a detector that runs a step once the pointer comes to rest, and the
// late move of the panel under the pointer, kept on screen, with a small kick of the ring's
// content against the move.

#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/legend/LegendWindowController.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Waits for the pointer to slow down, then moves the panel's centre under it as far as the screen
// allows. whenHandSettles() polls on a repeating timer and runs its step once;
// recenterWhenHandSettles() passes recenterPanelAtCursor() as that step. The move hands the new
// frame to the hotkey manager first, then sets the panel directly or animates it with a brief kick
// of the content. The toggles and legend windows are shown after an animated move ends.
constexpr double kRecenterTick = 0.016;
constexpr double kRecenterStill = 8;       // points moved per tick
constexpr double kRecenterLongest = 0.25;  // seconds
constexpr double kRecenterKickShare = 0.22;
constexpr double kRecenterKickMost = 24;
constexpr double kRecenterGlide = 0.13;
constexpr platform::CubicBezier kRecenterEaseOut{0, 0, 0.58, 1};

std::string recenterMoveLine(const char* how, platform::Point was, platform::Point to) {
    char line[160];
    std::snprintf(line, sizeof line, "[PANELPOS] late move (%s): was=(%.0f,%.0f) → (%.0f,%.0f)",
                  how, was.x, was.y, to.x, to.y);
    return line;
}

}  // namespace

void RingPointer::whenHandSettles(std::function<void()> step) {
    // Only one step can be waiting: a new call drops the earlier one without running it.
    settleTimer_.invalidate();
    struct Watch {
        platform::Point last;
        double start = 0;
    };
    auto watch =
        std::make_shared<Watch>(Watch{freshCursorNS(), platform::Clock::shared().uptime()});
    std::weak_ptr<bool> alive = weakSelf();
    settleTimer_ = platform::Timer::scheduled(
        platform::RunLoop::main(), kRecenterTick, true,
        [this, alive, watch, step = std::move(step)](platform::Timer& timer) {
            if (alive.expired() || !session().isVisible()) {
                timer.invalidate();
                return;
            }
            const platform::Point now = freshCursorNS();
            const double at = platform::Clock::shared().uptime();
            // A held reveal keeps the ring waiting: the time limit counts from its end.
            if (session().revealHeld()) {
                watch->last = now;
                watch->start = at;
                return;
            }
            const double moved = std::hypot(now.x - watch->last.x, now.y - watch->last.y);
            watch->last = now;
            // The step runs on the first tick that moved less than 8 points, or once 0.25 s have
            // passed. A move of 12 points at 0.10 s waits on; the same move at 0.26 s no longer
            // does.
            if (moved >= kRecenterStill && at - watch->start <= kRecenterLongest) return;
            // Copied out because step lives in the timer's closure, which may go away with the
            // timer. The member is emptied before the call, so a step that starts a new wait does
            // not have its timer wiped.
            const std::function<void()> run = step;
            timer.invalidate();
            settleTimer_ = platform::Timer{};
            run();
        });
}

void RingPointer::recenterWhenHandSettles() {
    std::weak_ptr<bool> alive = weakSelf();
    whenHandSettles([this, alive] {
        if (!alive.expired()) recenterPanelAtCursor(true);
    });
}

void RingPointer::recenterPanelAtCursor(bool animated) {
    if (!panel()) return;
    const platform::Point p = freshCursorNS();
    const platform::Rect old = panel()->frame();
    // Centred on the pointer before the screen limit applies: a panel 300 wide with the pointer at
    // x = 500 starts at x = 350.
    const platform::Rect target = ringGeometry().constrainToScreen(
        platform::Rect(p.x - old.width() / 2, p.y - old.height() / 2, old.width(), old.height()));
    // Given the final frame at once, so during an animated move the manager already works with
    // where the panel will end up.
    if (session().hotkeyManager())
        session().hotkeyManager()->setMenuPanelFrame(
            target, arrangeModePort().arrangeHeadroomApplied()
                        ? 0
                        : arrangeModePort().arrangeHeadroomInset());
    if (!animated) {
        DebugLog::write(recenterMoveLine("unanimated", old.origin, target.origin));
        panel()->setFrame(target, true);
        return;
    }
    DebugLog::write(recenterMoveLine("animated", old.origin, target.origin));
    std::weak_ptr<bool> alive = weakSelf();
    if (model()) {
        // The content leans against the move for one turn, so the ring seems to follow the hand.
        const double mx = target.midX() - old.midX(), my = target.midY() - old.midY();
        // Only x is negated, since the view's y runs opposite to the screen's. A move of (50, 20)
        // gives (-11, 4.4).
        platform::Size kick(-mx * kRecenterKickShare, my * kRecenterKickShare);
        const double length = std::hypot(kick.width, kick.height);
        // Scaled as a whole to keep its direction: a move of 200 to the right would give -44 and
        // is cut to -24.
        if (length > kRecenterKickMost) kick = kick * (kRecenterKickMost / length);
        platform::ui::withAnimation(std::nullopt, [&] {
            if (model()->recenterKick.peek() != kick) model()->recenterKick = kick;
        });
        // Put off to a later turn of the main queue; cleared in the same turn, the kick would be
        // overwritten before it could show.
        platform::MainQueue::async([this, alive] {
            if (alive.expired() || !model()) return;
            if (model()->recenterKick.peek() != platform::Size{})
                model()->recenterKick = platform::Size{};
        });
    }
    panel()->animateFrame(target, kRecenterGlide, kRecenterEaseOut, [this, alive] {
        // The ring may have closed during the 0.13 s of the move, and its side windows must not
        // appear after that.
        if (alive.expired() || !panel() || !session().isVisible()) return;
        const RadialConfig& config = ConfigManager::shared().config();
        if (config.showToggles) session().togglesWindow().show(panel().get());
        if (config.showLegend) session().legendWindow().show(panel().get());
    });
}

}  // namespace kestramond
