// The edges of an arrange session and what keeps running while it lasts: the one handler of the
// mode's changes, the glide of the ring to the free centre beside the library column, the hand
// room a held pill gets, the folder badge on the pointer, and the end of a drawn pointer flight.

#include <cmath>
#include <cstdio>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/ArrangeStampBus.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/ArrangeEntryLine.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingRecords.h"
#include "Kestramond/windows/CustomCursor.h"
#include "KestramondCore/layout/HubLean.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// The side panels wait this long after the ring is sent on its glide.
constexpr double kSessionArrivalDelay = 0.32;
// The wait before a dropped pill's window shrinks back. A new pickup within it keeps the large
// window.
constexpr double kSessionShrinkDelay = 0.8;
constexpr int kSessionUndoKeep = 50;
constexpr const char* kSessionGlide = "placeArrangeRing(library:via:hand:)";

// The build is checked first, so outside a dev build the stored value is not even read. A key that
// was never set counts as off.
bool sessionDevSwitch(const char* key) {
    return AppPaths::isDevBuild() &&
           platform::UserDefaults::standard().boolean(key).value_or(false);
}

}  // namespace

// Runs for both edges. The first part sets or clears what the two share, the leaving branch then
// finishes and returns, and everything after it belongs to entering alone.
void ArrangeMode::arrangeModeChanged(bool on) {
    arrangeDrag().setFolderArrangeFromRoot(false);
    ringCarry().endSpringForSession(on ? "arrange began" : "arrange ended");
    if (arrangeSession_.altRootTuck) {
        arrangeSession_.altRootTuck->live = false;
        arrangeSession_.altRootTuck.reset();
    }
    // The condition covers both terms: 0 only when arrange begins with a folder's satellites open,
    // and 1 in every other case, including each exit.
    if (model()) model()->setAltRootOut(on && model()->satelliteParent.peek() ? 0 : 1);
    // Set on entry only; leaving does not put another kind back here.
    if (on) FrameMeter::shared().sessionKind = PerfDrift::Kind::arrange;
    session().backdropWindow().arranging = on;
    if (session().hotkeyManager()) session().hotkeyManager()->arranging = on;

    // The veil follows arrange only where the glass pad asks for it.
    if (ConfigManager::shared().config().appearance.glassPad && panel()) {
        if (on) {
            // A panel without a screen falls back to the main one. If that is missing too, the
            // veil is not shown.
            if (std::optional<platform::Screen> screen =
                    panel()->screen() ? panel()->screen() : platform::Screen::main()) {
                session().backdropWindow().ringRadius = ringGeometry().currentRingRadius();
                session().backdropWindow().show(*screen, *panel());
            }
        } else {
            session().backdropWindow().hide(true, std::nullopt, std::nullopt);
        }
    }

    if (AppPaths::isDevBuild()) ArrangeStampBus::shared().arrangeActive = on;
    if (model()) {
        KestramondModel& m = *model();
        // Drop targets and previews left by a drag are cleared at both edges without animation, so
        // nothing of an old drag glides into the new state.
        platform::ui::withAnimation(std::nullopt, [&m] {
            writeChanged(m.arrangeInnerTarget, std::nullopt);
            writeChanged(m.arrangeOuterTarget, std::nullopt);
            writeChanged(m.arrangeSliceTarget, std::nullopt);
            writeChanged(m.arrangeOuterFrom, std::nullopt);
            // These four are written only when they hold something, so an empty one causes no
            // write.
            if (m.arrangePreview.peek()) m.arrangePreview = std::nullopt;
            if (m.altDragOriginPin.peek()) m.altDragOriginPin = std::nullopt;
            if (m.satStartShiftOrds.peek()) m.satStartShiftOrds = std::nullopt;
            if (m.satPreviewHeldSeat.peek()) m.satPreviewHeldSeat = std::nullopt;
        });
    }

    if (!on) {
        // Outdates a panel arrival that is still waiting. Without it, leaving and entering again
        // within the delay would let the first entry's block show the panels early.
        ++arrangeSession_.libraryArrivalToken;
        ArrangeSidePanels::hide();
        LayerPopoverController::shared().close();
        publishArrangeLayerRow();
        if (model()) {
            writeChanged(model()->arrangeBarShift, 0.0);
            writeChanged(model()->arrangeDeleteAsk, std::nullopt);
        }
        // The flag is up only while the visible slices are synced from the config. It must be
        // lowered right after, or later syncs would be treated as part of the exit.
        arrangeDrag().setExitResyncCut(true);
        editMode().syncVisibleSlicesFromConfig();
        arrangeDrag().setExitResyncCut(false);
        return;
    }

    publishLibraryArrangeContext();
    publishArrangeLayerRow();
    {
        // The block may run after this object is gone, so it holds the weak token and checks it
        // before it touches a member.
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::async([this, alive] {
            if (!alive.expired()) refreshClipSuggestion();
        });
    }
    const bool compass = session().lane() == TriggerStep::Lane::compass;
    if (model()) {
        // Folder mode carries over from the stored setting, off when never set. It must be written
        // before the cursor sync below, which reads it to choose the pointer.
        writeChanged(
            model()->arrangeFolderMode,
            platform::UserDefaults::standard().boolean("arrange.folderMode").value_or(false));
    }
    syncFolderModeCursor(ringPointer().freshCursorNS());
    if (model()) {
        writeChanged(model()->arrangeInsertMode, false);
        writeChanged(model()->arrangeBarHover, std::nullopt);
    }
    auto& undo = arrangeHistory_.arrangeUndoStack;
    // Drops the oldest steps and keeps the newest 50: a stack of 53 loses its first three. The
    // state is published afterwards so that it reflects the trimmed stack.
    if (undo.size() > kSessionUndoKeep) undo.erase(undo.begin(), undo.end() - kSessionUndoKeep);
    publishArrangeUndoState();
    // With a folder already open, the satellite surface goes through the engine once with an edit
    // that leaves the list as it is and reports success.
    if (!compass && model() && model()->satelliteParent.peek())
        arrangeEngine(ArrangeSurface::satellite, false, true,
                      [](std::vector<SliceConfig>&, int) { return true; });
    if (model()) writeChanged(model()->arrangePortalsOnly, compass);
    // This switch ends the entry before the glide, the navigation and the side panels. All the
    // model state above is already set.
    if (sessionDevSwitch("dev.lagTest.noLibrary")) return;

    // In the compass lane the hub is its own target, so the ring stays put, but the side cards and
    // the bar shift are still worked out.
    placeArrangeRing(!compass, compass ? "compass" : "library column", ArrangeHand::followsRing);
    publishArrangeNav();
    // The block carries the number current at its start and runs only if nothing has raised it
    // since. If it took 4 and leaving made it 5, it does nothing.
    const int token = ++arrangeSession_.libraryArrivalToken;
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::asyncAfter(kSessionArrivalDelay, [this, alive, token, compass] {
        if (alive.expired() || token != arrangeSession_.libraryArrivalToken) return;
        // The mode is checked again at the time of arrival, since the token alone does not say
        // that arrange is still on.
        if (!model() || !model()->editArrangeMode.peek()) return;
        ArrangeSidePanels::show(*model(), panel() ? panel()->screen() : std::nullopt, !compass);
    });
}

// Works out where the hub should stand, places the side cards and the bar for that spot, then
// moves the window and, as `hand` asks, the pointer. The cards and the bar are settled even when
// the ring does not move.
void ArrangeMode::placeArrangeRing(bool library, const std::string& via, ArrangeHand hand) {
    if (!panel() || !model()) return;
    const std::optional<platform::Screen> screen = panel()->screen();
    if (!screen) return;
    const platform::Rect v = screen->visibleFrame;
    // The right-hand limit of the free space: the library column's left edge, or the edge of the
    // visible screen when no library is wanted.
    const double wall = library ? PillLibraryPanel::columnFrame(screen).minX() : v.maxX();
    const platform::Rect frame = panel()->frame();
    const platform::Point h0 =
        arrangeHubScreen().value_or(platform::Point{frame.midX(), frame.midY()});
    // Without the library the target equals the present hub, so the distance below is zero and no
    // move follows.
    const platform::Point t = library ? ClearZone::freeCentre(v, wall) : h0;

    if (const std::optional<RingGeometry::RingFrame> ring = ringGeometry().ringFrame()) {
        // Reaches the outer edge of an alternative's box: its centre lies a pill plus 30 past the
        // orbit, and half a pill more ends it. An orbit of 120 with pills of 60 gives 240.
        const double reach = ring->orbit + 1.5 * ring->pillSize + 30;
        // The configured size is used here, not the drawn one, with a floor of 40 before the
        // margin: 60 gives 100, and 30 gives 80.
        const double configured = ConfigManager::shared().config().appearance.pillSize;
        const ClearZone::Flank f = ClearZone::flank(t, reach, ring->pillSize, 224,
                                                    std::max(configured, 40.0) + 40, v, wall, 16);
        // Stored before the delayed arrival shows the panels. Without a ring frame the previous
        // cards stay in force.
        ArrangeSidePanels::flankCards = ArrangeSidePanels::Flank{f.left, f.right};
        DebugLog::write([&] {
            char line[200];
            std::snprintf(line, sizeof line,
                          "[SIDE] flank hub=(%.0f,%.0f) R=%.0f → list x=%.0f…%.0f, tray "
                          "x=%.0f…%.0f, y=%.0f…%.0f",
                          t.x, t.y, reach, f.left.minX(), f.left.maxX(), f.right.minX(),
                          f.right.maxX(), f.left.minY(), f.left.maxY());
            return std::string(line);
        });
    }

    const int layers = model()->arrangeLayerRowShows()
                           ? static_cast<int>(model()->arrangeLayerRowStore.layerFaces().size())
                           : 0;
    const ArrangeUndoBar::Extent bar =
        ArrangeUndoBar::extent(session().lane() == TriggerStep::Lane::context,
                               session().lane() != TriggerStep::Lane::compass, layers);
    // What is left beside the bar once the hub's distance from the window's middle is taken off. A
    // width of 800, a hub 20 off the middle and a right extent of 200 leave 180; a negative result
    // becomes 0.
    const double room =
        std::max(0.0, frame.width() / 2 - std::abs(h0.x - frame.midX()) - bar.right);
    const double shift = ClearZone::barShift(t.x, bar.left, bar.right, v.minX(), wall, room);
    writeChanged(model()->arrangeBarShift, shift);

    const platform::Point d = t - h0;
    DebugLog::write([&] {
        char line[240];
        std::snprintf(line, sizeof line,
                      "[CLEAR] %s walls x=%.0f…%.0f → hub (%.0f,%.0f) to the free centre "
                      "(%.0f,%.0f), window moves (%.0f,%.0f); bar shifts %.0f",
                      via.c_str(), v.minX(), wall, h0.x, h0.y, t.x, t.y, d.x, d.y, shift);
        return std::string(line);
    });
    // A move of 4 or less is not worth a glide, and the pointer stays where it is as well.
    if (std::hypot(d.x, d.y) <= 4) return;
    // The window's middle moves by the hub's distance, not to the target, because the hub may sit
    // off the middle. With the middle at 500, the hub at 520 and the target at 700, the middle
    // goes to 680 and the hub lands on 700.
    editMode().movePanelTo({frame.midX() + d.x, frame.midY() + d.y}, true, nullptr, 0.5, 0.92);

    if (hand == ArrangeHand::stays) return;
    const platform::Point p = ringPointer().freshCursorNS();
    // Adding the same distance keeps the pointer over the same spot of the ring; `toHub` puts it
    // on the hub's new place instead.
    const platform::Point target = hand == ArrangeHand::toHub ? t : p + d;
    if (sessionDevSwitch("dev.lagTest.pointerJumps")) {
        ringPointer().warpCursorRaw(target, "glide", kSessionGlide);
        return;
    }
    ringPointer().animateCursorRecenter(target - p, 0.26, 0.42, target, false, std::nullopt, false,
                                        kSessionGlide);
}

// Grows the window when a pill is picked up and schedules the shrink when it is let go.
// `handRoomFrame_` holds the frame from before the growth, and its presence means that the window
// is large.
void ArrangeMode::setHandRoom(bool on) {
    if (!panel()) return;
    if (on) {
        if (handRoomRestore_) {
            handRoomRestore_->cancel();
            handRoomRestore_.reset();
        }
        // A pickup during the shrink delay finds the window still large. Saving the frame again
        // here would record the large one as the size to go back to.
        if (handRoomFrame_) return;
        const std::optional<platform::Screen> screen = panel()->screen();
        if (!screen) return;
        const platform::Rect from = panel()->frame();
        const std::optional<platform::Rect> room = HandRoom::frame(
            from, screen->frame, ConfigManager::shared().config().appearance.pillSize);
        // Without a larger frame nothing is saved, so letting go later has nothing to undo.
        if (!room) return;
        handRoomFrame_ = from;
        ArrangeEntryLine::pickup.start(platform::Clock::shared().mediaTime());
        panel()->setFrame(*room, false);
        DebugLog::write([&] {
            char line[160];
            std::snprintf(line, sizeof line,
                          "[HANDROOM] the ring's window covers the screen while a pill is held: "
                          "%.0f×%.0f → %.0f×%.0f",
                          from.width(), from.height(), room->width(), room->height());
            return std::string(line);
        });
        return;
    }
    // Nothing to do when the window never grew, or when a shrink is already on its way.
    if (!handRoomFrame_ || handRoomRestore_) return;
    std::weak_ptr<bool> alive = weakSelf();
    handRoomRestore_ = platform::MainQueue::asyncAfter(kSessionShrinkDelay, [this, alive] {
        if (!alive.expired()) restoreHandRoom();
    });
}

void ArrangeMode::restoreHandRoom() {
    // The handle is cleared even when the timer itself made this call; left in place, it would
    // make the next release believe that a shrink is still pending.
    if (handRoomRestore_) {
        handRoomRestore_->cancel();
        handRoomRestore_.reset();
    }
    if (!panel() || !handRoomFrame_) return;
    // Only the size comes from the saved frame. The place is the window's present middle, so a
    // ring that moved while the pill was held does not jump back: a middle of (900, 500) and a
    // size of 600 by 400 give the origin (600, 300).
    const platform::Rect now = panel()->frame();
    const platform::Size size = handRoomFrame_->size;
    const platform::Rect back{now.midX() - size.width / 2, now.midY() - size.height / 2, size.width,
                              size.height};
    panel()->setFrame(back, true);
    // Clearing it lets the next pickup save a fresh frame.
    handRoomFrame_.reset();
    if (session().hotkeyManager())
        session().hotkeyManager()->setMenuPanelFrame(
            back, arrangeHeadroomApplied_ ? 0 : arrangeHeadroomInset());
}

void ArrangeMode::syncFolderModeCursor(platform::Point at) {
    ArrangeSessionState& s = arrangeSession_;
    // The badge needs arrange, folder mode and the pointer inside the panel's frame all at once.
    // Losing one of them hands the arrow back.
    const bool wearing = model() && model()->editArrangeMode.peek() &&
                         model()->arrangeFolderMode.peek() && panel() &&
                         panel()->frame().contains(at);
    if (!wearing) {
        // The arrow is set once, on the change; later calls leave the pointer to whoever else sets
        // it.
        if (!s.folderModeCursorShown) return;
        s.folderModeCursorShown = false;
        platform::Pointer::shared().setArrowCursor();
        DebugLog::write("[CURSOR] folder mode — the arrow is handed back");
        return;
    }
    const double now = platform::Clock::shared().mediaTime();
    // While the badge is on, it is set again at most every tenth of a second, which keeps frequent
    // calls cheap. The first showing does not wait.
    if (s.folderModeCursorShown && now - s.folderModeCursorSetAt <= 0.1) return;
    s.folderModeCursorSetAt = now;
    const double began = platform::Clock::shared().uptime();
    CustomCursor::enableBackgroundCursorControl();
    platform::Pointer::shared().setCursor(CustomCursor::folderMode());
    if (AppPaths::isDevBuild()) {
        const double ms = (platform::Clock::shared().uptime() - began) * 1000;
        // Only a dev build measures, and only a slow set is logged.
        if (ms > 2) {
            char line[64];
            std::snprintf(line, sizeof line, "[CURSOR] folder badge set in %.1f ms", ms);
            DebugLog::write(line);
        }
    }
    if (s.folderModeCursorShown) return;
    s.folderModeCursorShown = true;
    DebugLog::write("[CURSOR] folder mode — the pointer wears the folder badge");
}

void ArrangeMode::endDrawnFlight() {
    const bool dot = model() && model()->flight.point();
    // Any one of the three traces is enough to go on: the drawn flag, the dot or the hidden
    // pointer. With none of them the call does nothing, so it can be repeated.
    if (!ringPointer().drawnFlight() && !dot && !CustomCursor::flightHold().hidden()) return;
    ringPointer().setDrawnFlight(false);
    if (dot) model()->flight.point = std::nullopt;
    CustomCursor::flightHold().release("flight end");
}

}  // namespace kestramond
