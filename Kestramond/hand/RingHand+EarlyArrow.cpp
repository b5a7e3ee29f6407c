// An arrow typed while the ring is still opening decides whether the ring is seen: aimed at a
// folder the ring shows; aimed at a pill that fires, or at nothing, it stays hidden until the
// hands pause for a moment, so a quick arrow tap fires without a flash of the ring.

#include <cstdio>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kEarlyArrowOpenDone = 0.98;  // of the open's progress
// A panel fainter than this counts as not seen yet.
constexpr double kEarlyArrowUnseenAlpha = 0.02;
constexpr double kEarlyArrowHold = 0.3;

}  // namespace

// Called on each new arrow press, and on a lift while the ring is held hidden. A running hold gets
// a fresh clock; otherwise the first arrow during the opening marks the decision as pending, and
// resolveEarlyArrow settles it once the aim is known.
void RingHand::holdMenuForEarlyArrow() {
    if (!session().isVisible() || !model() || !panel() || model()->editArrangeMode.peek()) return;
    if (earlyArrowHold_) {
        restartEarlyArrowClock();
        return;
    }
    const double bodyT = model()->emergence.bodyT();
    // At 0.98 of the opening or later the ring counts as open, and an arrow no longer hides it.
    if (bodyT >= kEarlyArrowOpenDone || earlyArrowPending_) return;
    earlyArrowPending_ = true;
    // Noted now, since it decides later whether a folder aim has to replay the opening or can let
    // it run on.
    earlyArrowUnseen_ = panel()->alphaValue() < kEarlyArrowUnseenAlpha;
    char line[160];
    std::snprintf(line, sizeof line,
                  "[EARLYARROW] arrow at %.2f of the open (%s) — the hide waits for the aim", bodyT,
                  earlyArrowUnseen_ ? "not seen yet: held unseen" : "already appearing");
    DebugLog::write(line);
}

// Does nothing unless an arrow is pending, so the preview can call it on every aim and only the
// first one decides.
void RingHand::resolveEarlyArrow(std::optional<int> aim) {
    if (!earlyArrowPending_) return;
    // The ring has gone. Both flags are cleared so that they do not carry over into the next
    // opening.
    if (!session().isVisible() || !model() || !panel()) {
        earlyArrowPending_ = false;
        earlyArrowUnseen_ = false;
        return;
    }
    const std::vector<SliceConfig> shown = ringComposition().resolvedSlices(false);
    bool folder = false;
    if (aim && *aim >= 0 && *aim < static_cast<int>(shown.size())) {
        const SliceConfig& pill = shown[static_cast<std::size_t>(*aim)];
        // A launch pill that offers window petals opens like a folder, so the ring has to be shown
        // for it too.
        folder = ringFiring().activationKind(pill) == GrammarEngine::ActivationKind::folder ||
                 (ActionType::from(pill.actionType) == ActionType::launch &&
                  WindowPicker::petals(pill).has_value());
    }
    // Copied first, because both flags are cleared before either branch uses the value.
    const bool unseen = earlyArrowUnseen_;
    earlyArrowPending_ = false;
    earlyArrowUnseen_ = false;
    if (folder) {
        // A ring that was never seen gets its veil and a fresh opening. One already appearing
        // carries on, as a replay would make it jump back.
        if (unseen) {
            if (auto screen = panel()->screen() ? panel()->screen() : platform::Screen::main())
                session().showSessionVeil(*screen);
            revealFreshBloom();
            DebugLog::write(
                "[EARLYARROW] aimed at a folder — the menu appears now, never seen before");
        } else {
            DebugLog::write("[EARLYARROW] aimed at a folder — the menu keeps opening in view");
        }
        return;
    }
    // The hold starts before the ring is hidden, so there is a timer to bring it back. Panel and
    // backdrop both go, and the pointer's edge move is undone.
    restartEarlyArrowClock();
    if (panel()->alphaValue() > kEarlyArrowUnseenAlpha) panel()->setAlphaValue(0);
    session().backdropWindow().hide(false);
    ringPointer().undoEdgeMove();
    char line[192];
    std::snprintf(
        line, sizeof line,
        "[EARLYARROW] aimed at a pill that fires (at %.2f of the open%s) — the menu stays "
        "hidden until the hands pause",
        model()->emergence.bodyT(), unseen ? ", never seen" : "");
    DebugLog::write(line);
}

void RingHand::restartEarlyArrowClock() {
    // Each restart issues a new token and leaves the old timer running. With arrows at 0 and 0.2
    // seconds, the timer at 0.3 finds a different token and does nothing; the one at 0.5 ends the
    // hold.
    const platform::Uuid token = platform::Uuid::random();
    earlyArrowHold_ = token;
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::asyncAfter(kEarlyArrowHold, [this, alive, token] {
        if (!alive.expired()) endEarlyArrowHold(token);
    });
}

void RingHand::endEarlyArrowHold(const platform::Uuid& token) {
    if (earlyArrowHold_ != token) return;
    // Cleared before the checks below, so the hold is over even when the ring has closed or a pill
    // has fired and nothing is shown.
    earlyArrowHold_.reset();
    if (!session().isVisible() || !model() || !model()->isPresented.peek() ||
        model()->firedPill.peek() || !panel())
        return;
    const bool folderOpen = model()->satelliteParent.peek().has_value();
    // A ring standing at the pointer is moved fully onto the screen before it appears. The hand
    // glides to the hub only with no folder open.
    if (session().standsAtPointer()) {
        session().setStandsAtPointer(false);
        panel()->setFrame(ringGeometry().constrainToScreen(panel()->frame()), false);
        if (!folderOpen) ringPointer().glideHandToHub(ringPointer().freshCursorNS());
    }
    if (auto screen = panel()->screen() ? panel()->screen() : platform::Screen::main())
        session().showSessionVeil(*screen);
    // With a folder open the opening is not replayed; the panel simply becomes visible.
    if (!folderOpen) {
        revealFreshBloom();
        return;
    }
    panel()->setAlphaValue(1);
    DebugLog::write("[EARLYARROW] the hands paused — the menu appears with its folder open");
}

// The opening replays from its start and the panel shows on the replay's first frame, not on a
// frame of the old opening.
void RingHand::revealFreshBloom() {
    // The raised count is what asks for the replay, so it comes before the frame callback is set.
    model()->emergePulse = model()->emergePulse.peek() + 1;
    std::weak_ptr<bool> alive = weakSelf();
    // Held weakly, so a waiting callback does not keep a closed panel alive.
    std::weak_ptr<RadialMenuPanel> weakPanel = panel();
    FrameMeter::shared().onNextFrame = [this, alive, weakPanel] {
        auto shownPanel = weakPanel.lock();
        // Checked again on the frame itself, since the ring may have closed, or its reveal been
        // held back, after the callback was set.
        if (alive.expired() || !shownPanel || !model() || !model()->isPresented.peek() ||
            session().revealHeld())
            return;
        shownPanel->setAlphaValue(1);
        DebugLog::write("[EARLYARROW] held — the menu appears");
    };
}

}  // namespace kestramond
