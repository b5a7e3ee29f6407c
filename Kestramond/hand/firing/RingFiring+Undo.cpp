// The undo window: a pill that may be undone waits as a badge beyond the seat it was thrown
// from while its progress drains; a click on the badge cancels it, the end of the time runs it
// (bringing back the window it was aimed at first). A window bound to the quick-swipe key waits
// for the key's release instead, and gives up after 10 s. Times run on the uptime clock.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/CommitState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

constexpr double kUndoTick = 1.0 / 30;
constexpr double kUndoKeyGiveUp = 10;
constexpr double kUndoHoverGrace = 1;
constexpr double kUndoExitPulse = 0.78;

double undoNow() {
    return platform::Clock::shared().uptime();
}

}  // namespace

double RingFiring::undoProgress() const {
    const std::optional<PendingUndo>& pending = commit_.pendingUndo;
    if (!pending || pending->untilKeyUp) return 0;
    if (!(pending->seconds > 0)) return 1;
    return std::clamp((undoNow() - pending->startedAt) / pending->seconds, 0.0, 1.0);
}

void RingFiring::beginUndoWindow(const SliceConfig& slice, const std::optional<std::string>& target,
                                 std::optional<platform::Point> point,
                                 std::optional<platform::AxElement> window, bool untilKeyUp,
                                 double firedAt, platform::EventPost::PostsComing posting) {
    commit_.undoTimer.invalidate();
    // A window already open is replaced: its pill never runs.
    commit_.pendingUndo = PendingUndo{slice,      target,  point,
                                      window,     undoNow(), slice.undoSeconds,
                                      untilKeyUp, firedAt, std::move(posting)};
    DebugLog::write([&] {
        if (untilKeyUp)
            return "[UNDO] '" + slice.label + "' waits for the key's release — click to cancel";
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", slice.undoSeconds);
        return "[UNDO] '" + slice.label + "' waits " + seconds + "s — click to cancel";
    });
    if (model()) {
        if (model()->undoProgress.peek() != 0) model()->undoProgress = 0.0;
        if (!model()->undoActive.peek()) model()->undoActive = true;
        const bool namesApp =
            ActionType::from(slice.actionType) == ActionType::hotkey && !untilKeyUp;
        const std::optional<std::string> app = namesApp ? target : std::nullopt;
        if (model()->undoTargetApp.peek() != app) model()->undoTargetApp = app;
    }
    // The dismissal's pending park must not take the badge away.
    session().renewCloseToken();
    refreshUndoHitFrame();
    std::weak_ptr<bool> alive = weakSelf();
    if (session().hotkeyManager()) {
        session().hotkeyManager()->undoWindowActive = true;
        session().hotkeyManager()->onUndoCancel = [this, alive] {
            if (!alive.expired()) cancelUndoWindow();
        };
        session().hotkeyManager()->onUndoHover = [this, alive](bool) {
            if (!alive.expired()) refreshUndoFace();
        };
    }
    // Only the drawing rides the frame clock; the timer below runs the pill.
    ringClock().runOnFrameClock("undo-drain", false, [this, alive](double) {
        if (alive.expired() || !model() || !commit_.pendingUndo) return false;
        const double progress = undoProgress();
        if (model()->undoProgress.peek() != progress) model()->undoProgress = progress;
        return true;
    });
    commit_.undoTicks = 0;
    commit_.undoTimer = platform::Timer::scheduled(
        platform::RunLoop::main(), kUndoTick, true, [this, alive](platform::Timer& timer) {
            if (alive.expired() || !commit_.pendingUndo) {
                timer.invalidate();
                return;
            }
            refreshUndoHitFrame();
            refreshUndoFace();
            if (++commit_.undoTicks == 1 && model()) {
                DebugLog::write([&] {
                    const platform::Rect hit =
                        session().hotkeyManager()
                            ? session().hotkeyManager()->surfaces().undoPillFrame
                            : platform::Rect{};
                    const double nan = std::nan("");
                    char line[200];
                    std::snprintf(
                        line, sizeof line,
                        "[UNDOVIS] t=%.2f alpha=%.2f presented=%s firedPill=%s bodyT=%.2f "
                        "hitCentre=(%.0f,%.0f) %.0fx%.0f",
                        model()->undoProgress.peek(), panel() ? panel()->alphaValue() : nan,
                        model()->isPresented.peek() ? "yes" : "NO",
                        model()->firedPill.peek() ? "yes" : "NIL", model()->emergence.bodyT(),
                        session().hotkeyManager() ? hit.midX() : nan,
                        session().hotkeyManager() ? hit.midY() : nan,
                        session().hotkeyManager() ? hit.width() : nan,
                        session().hotkeyManager() ? hit.height() : nan);
                    return std::string(line);
                });
            }
            const PendingUndo pending = *commit_.pendingUndo;
            const double elapsed = undoNow() - pending.startedAt;
            if (pending.untilKeyUp) {
                if (elapsed >= kUndoKeyGiveUp) {
                    DebugLog::write("[UNDO] '" + pending.slice.label +
                                    "' — no key-up heard in 10 s → cancelled, nothing runs");
                    endUndoWindow(false);
                }
                return;
            }
            if (elapsed < pending.seconds) return;
            endUndoWindow(true);
            DebugLog::write("[UNDO] '" + pending.slice.label + "' window elapsed → executing" +
                            (pending.window ? " (back to the window it was aimed at)" : ""));
            runPending(pending);
        });
}

void RingFiring::refreshUndoFace() {
    if (!commit_.pendingUndo || !model() || !session().hotkeyManager()) return;
    const platform::Rect hit = session().hotkeyManager()->surfaces().undoPillFrame;
    const bool inside = !hit.isEmpty() && hit.contains(ringPointer().freshCursorNS());
    // The hand that just fired is still on the badge: the first second does not count.
    const bool hovered = inside && undoNow() - commit_.pendingUndo->firedAt >= kUndoHoverGrace;
    if (hovered == model()->undoHovered.peek()) return;
    model()->undoHovered = hovered;
    if (hovered)
        ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                    "refreshUndoFace()");
}

void RingFiring::refreshUndoHitFrame() {
    if (!panel() || !model() || !model()->firedPill.peek() || !session().hotkeyManager()) return;
    const FiredPill fired = *model()->firedPill.peek();
    const RadialConfig& config = ConfigManager::shared().config();
    const double pillSize = config.appearance.pillSize;
    const double side = pillSize * 1.35;
    const platform::Rect frame = panel()->frame();
    std::optional<platform::Point> badge;
    const bool petal = fired.surface == PillSurface::satellite;
    if (petal) {
        if (const std::optional<FanPicture> picture =
                ringGeometry().fanPictureForHits(std::nullopt)) {
            const std::vector<SliceConfig>& list = ringGeometry().fanIsClosingForHits()
                                                       ? model()->satCloseSlices.peek()
                                                       : model()->satelliteSlices.peek();
            if (fired.index >= 0 && fired.index < static_cast<int>(list.size())) {
                if (auto placed = picture->petal(list[static_cast<std::size_t>(fired.index)].id))
                    badge = platform::Point(frame.midX() + placed->drawn.x,
                                            frame.midY() - placed->drawn.y);
            }
        }
    }
    if (!badge) {
        platform::Point centre(frame.midX(), frame.midY());
        std::optional<platform::Point> pillPoint;
        if (!petal) {
            pillPoint = ringGeometry().pillScreenPoint(fired.index);
        } else {
            const std::optional<int> parent = model()->satelliteParent.peek()
                                                  ? model()->satelliteParent.peek()
                                                  : model()->satCloseParent.peek();
            if (parent) {
                if (auto at = ringGeometry().pillScreenPoint(*parent)) centre = *at;
            }
            const int count = static_cast<int>(model()->satelliteSlices.peek().empty()
                                                   ? model()->satCloseSlices.peek().size()
                                                   : model()->satelliteSlices.peek().size());
            pillPoint = ringFolders().satellitePillScreenPoint(fired.index, parent, count);
        }
        const double reach = pillPoint
                                 ? std::hypot(pillPoint->x - centre.x, pillPoint->y - centre.y)
                                 : config.appearance.orbitRadius;
        const double thrown = std::max(reach, 1.0) + pillSize * 0.5 + 6 + 8;
        platform::Point aim = ringPointer().freshCursorNS();
        if (const std::optional<platform::Point> fromView = model()->firedAim.peek()) {
            if (auto at = ringHand().screenPoint(*fromView)) aim = *at;
        }
        platform::Point dir(aim.x - centre.x, aim.y - centre.y);
        if (pillPoint && std::hypot(dir.x, dir.y) <= 4)
            dir = platform::Point(pillPoint->x - centre.x, pillPoint->y - centre.y);
        const double length = std::max(std::hypot(dir.x, dir.y), 1.0);
        badge =
            platform::Point(centre.x + thrown * dir.x / length, centre.y + thrown * dir.y / length);
    }
    HotkeyManager::Surfaces surfaces = session().hotkeyManager()->surfaces();
    surfaces.undoPillFrame = {badge->x - side / 2, badge->y - side / 2, side, side};
    session().hotkeyManager()->setSurfaces(surfaces);
}

void RingFiring::cancelUndoWindow() {
    if (!commit_.pendingUndo) return;
    DebugLog::write("[UNDO] '" + commit_.pendingUndo->slice.label + "' CANCELLED by the user");
    endUndoWindow(false);
    ringCues().setLastNavFeedbackAt(undoNow());
    Haptics::feel(HapticFeel::cancel);
}

void RingFiring::endUndoWindow(bool exits) {
    commit_.undoTimer.invalidate();
    commit_.undoTimer = {};
    commit_.pendingUndo.reset();
    if (model()) {
        if (model()->undoActive.peek()) model()->undoActive = false;
        if (model()->undoTargetApp.peek()) model()->undoTargetApp = std::nullopt;
        if (model()->undoHovered.peek()) model()->undoHovered = false;
    }
    if (session().hotkeyManager()) {
        session().hotkeyManager()->undoWindowActive = false;
        session().hotkeyManager()->onUndoHover = nullptr;
    }
    const platform::Uuid token = platform::Uuid::random();
    commit_.undoExitToken = token;
    std::weak_ptr<bool> alive = weakSelf();
    auto exitStep = [this, alive, token] {
        if (alive.expired() || commit_.undoExitToken != token || commit_.pendingUndo ||
            session().isVisible())
            return;
        if (model()) {
            if (model()->firedPill.peek()) model()->firedPill = std::nullopt;
            if (model()->firedShowsAlternate.peek()) model()->firedShowsAlternate = std::nullopt;
            if (model()->altLayerActive.peek()) model()->altLayerActive = false;
        }
        ringFolders().setFlipFrozen(false);
        warmthPort().parkPanelInvisible();
    };
    // The fired pill finishes its flight before the panel parks.
    if (exits && model() && model()->firedPill.peek())
        ringCues().startFirePulse(kUndoExitPulse, exitStep);
    else
        exitStep();
}

void RingFiring::runPending(const PendingUndo& pending) {
    std::weak_ptr<bool> alive = weakSelf();
    auto run = [this, alive, pending] {
        if (!alive.expired())
            PillDispatch::executeSlice(pending.slice, pending.target, pending.point,
                                       reopenInContext());
    };
    if (pending.target && pending.window) {
        PillDispatch::restoreFocus(*pending.target, pending.window, run);
        return;
    }
    run();
}

}  // namespace kestramond
