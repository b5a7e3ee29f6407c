// An arrow typed while the ring is still opening decides whether the ring is seen: aimed at a
// folder the ring shows; aimed at a pill that fires, or at nothing, it stays hidden until the
// hands pause for a moment, so a quick arrow tap fires without a flash of the ring.

#include <cstdio>

#include "Kestramond/diagnostics/FrameMeter.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/WindowPicker.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// An arrow passes through two steps: holdMenuForEarlyArrow marks the open as pending and notes
// whether the panel was still invisible, and resolveEarlyArrow spends that mark once the aim is
// known. An aim at a folder reveals the ring; any other aim blanks the panel and starts a 0.3 s
// clock, and endEarlyArrowHold brings the ring back when that clock runs out undisturbed. The
// token in earlyArrowHold marks a running hold, and while it is set a further arrow just restarts
// the clock.
constexpr double kEarlyArrowOpenDone = 0.98;  // of the open's progress
constexpr double kEarlyArrowUnseenAlpha = 0.02;
constexpr double kEarlyArrowHold = 0.3;

}  // namespace

void RadialMenuController::holdMenuForEarlyArrow() {
    if (!visible_ || !model || !panel || model->editArrangeMode.peek()) return;
    if (earlyArrowHold) {
        restartEarlyArrowClock();
        return;
    }
    const double bodyT = model->emergence.bodyT();
    // A second arrow that comes before the aim is resolved returns here, so the alpha reading
    // taken at the first arrow is kept.
    if (bodyT >= kEarlyArrowOpenDone || earlyArrowPending) return;
    earlyArrowPending = true;
    earlyArrowUnseen = panel->alphaValue() < kEarlyArrowUnseenAlpha;
    char line[160];
    std::snprintf(line, sizeof line,
                  "[EARLYARROW] arrow at %.2f of the open (%s) — the hide waits for the aim", bodyT,
                  earlyArrowUnseen ? "not seen yet: held unseen" : "already appearing");
    DebugLog::write(line);
}

void RadialMenuController::resolveEarlyArrow(std::optional<int> aim) {
    if (!earlyArrowPending) return;
    // The ring may have closed between the arrow and its aim; both marks are dropped so they
    // cannot leak into the next open.
    if (!visible_ || !model || !panel) {
        earlyArrowPending = false;
        earlyArrowUnseen = false;
        return;
    }
    const std::vector<SliceConfig> shown = resolvedSlices(false);
    bool folder = false;
    // No aim, a negative index or one past the end leaves folder false, so such an arrow takes the
    // hiding path below.
    if (aim && *aim >= 0 && *aim < static_cast<int>(shown.size())) {
        const SliceConfig& pill = shown[static_cast<std::size_t>(*aim)];
        // A launch pill also counts as a folder when WindowPicker has petals for it.
        folder = activationKind(pill) == GrammarEngine::ActivationKind::folder ||
                 (ActionType::from(pill.actionType) == ActionType::launch &&
                  WindowPicker::petals(pill).has_value());
    }
    // Copied out first, because both marks are cleared before the branches that still need the
    // answer.
    const bool unseen = earlyArrowUnseen;
    earlyArrowPending = false;
    earlyArrowUnseen = false;
    if (folder) {
        if (unseen) {
            if (auto screen = panel->screen() ? panel->screen() : platform::Screen::main())
                showSessionVeil(*screen);
            revealFreshBloom();
            DebugLog::write("[EARLYARROW] aimed at a folder — the menu appears now, never seen before");
        } else {
            DebugLog::write("[EARLYARROW] aimed at a folder — the menu keeps opening in view");
        }
        return;
    }
    restartEarlyArrowClock();
    if (panel->alphaValue() > kEarlyArrowUnseenAlpha) panel->setAlphaValue(0);
    backdropWindow.hide(false);
    undoEdgeMove();
    char line[192];
    std::snprintf(line, sizeof line,
                  "[EARLYARROW] aimed at a pill that fires (at %.2f of the open%s) — the menu stays "
                  "hidden until the hands pause",
                  model->emergence.bodyT(), unseen ? ", never seen" : "");
    DebugLog::write(line);
}

void RadialMenuController::restartEarlyArrowClock() {
    const platform::Uuid token = platform::Uuid::random();
    // Queued blocks are not cancelled; replacing the token makes the older ones harmless. With
    // arrows at 0 s and 0.2 s, the block due at 0.3 s finds a different token and returns, and the
    // one due at 0.5 s ends the hold.
    earlyArrowHold = token;
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::asyncAfter(kEarlyArrowHold, [this, alive, token] {
        if (!alive.expired()) endEarlyArrowHold(token);
    });
}

void RadialMenuController::endEarlyArrowHold(const platform::Uuid& token) {
    if (earlyArrowHold != token) return;
    // Cleared before the checks below, so a hold whose ring has closed or whose pill has fired
    // still ends, with the panel left as it is.
    earlyArrowHold.reset();
    if (!visible_ || !model || !model->isPresented.peek() || model->firedPill.peek() || !panel)
        return;
    const bool folderOpen = model->satelliteParent.peek().has_value();
    if (standsAtPointer) {
        standsAtPointer = false;
        // Pulling the frame back on screen can move the hub away from the pointer, so the pointer
        // is then carried to it, except when an open folder is in use.
        panel->setFrame(constrainToScreen(panel->frame()), false);
        if (!folderOpen) glideHandToHub(freshCursorNS());
    }
    if (auto screen = panel->screen() ? panel->screen() : platform::Screen::main())
        showSessionVeil(*screen);
    if (!folderOpen) {
        revealFreshBloom();
        return;
    }
    panel->setAlphaValue(1);
    DebugLog::write("[EARLYARROW] the hands paused — the menu appears with its folder open");
}

// The opening replays from its start and the panel shows on the replay's first frame, not on a
// frame of the old opening.
void RadialMenuController::revealFreshBloom() {
    // The new value itself carries no meaning here; raising it by one is what signals another
    // replay.
    model->emergePulse = model->emergePulse.peek() + 1;
    std::weak_ptr<bool> alive = weakSelf();
    std::weak_ptr<RadialMenuPanel> weakPanel = panel;
    FrameMeter::shared().onNextFrame = [this, alive, weakPanel] {
        auto shownPanel = weakPanel.lock();
        // A frame passes before this runs, so everything it relies on is checked again; the weak
        // captures keep the callback from holding the panel alive.
        if (alive.expired() || !shownPanel || !model || !model->isPresented.peek() ||
            revealHeld())
            return;
        shownPanel->setAlphaValue(1);
        DebugLog::write("[EARLYARROW] held — the menu appears");
    };
}

}  // namespace kestramond
