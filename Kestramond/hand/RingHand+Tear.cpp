// The tear-off concern's share of the ring's clicks: a click that lands in the first moments
// after the ring showed belongs to the gesture that opened it, not to a close; the drags of the
// card, dial and folder presses, which pull a pill out and tear it off past a threshold; and their
// releases, which spring a pull-out home or replay a click that did not travel.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/TearPressState.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Seconds since the ring showed, compared with the uptime clock.
constexpr double kTearOpeningGesture = 0.25;
// A card press released farther than this from its start sends the preview back.
constexpr double kTearCardClickTravel = 5;
// A folder open when pressed ignores a release until the hand moved this far since the glide.
constexpr double kTearOpenFolderTravel = 8;
constexpr double kTearCardCollapseTime = 0.16;

// Derived from the configured pill size and read on each call, so the card, dial, folder and petal
// drags share one threshold that follows the setting.
double tearThreshold() {
    return FolderStrip::tearThreshold(ConfigManager::shared().config().appearance.pillSize);
}

double tearDistance(platform::Point a, platform::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// The picker has no word of its own here: it falls to the default and is reported as "main",
// whatever lane it is drilled into.
std::string RingHand::tearLaneWord() const {
    using Kind = GrammarEngine::FireTargetLane::Kind;
    switch (currentFireLane().kind) {
        case Kind::context:
            return "context";
        case Kind::window:
            return "window";
        case Kind::switcher:
            return "switcher";
        default:
            return "main";
    }
}

// Follows a held folder press. Below the threshold it shows the pull-out and waits; at or past it,
// the folder is either refused because its strip exists, or cut out of the ring and handed to the
// strip controller. A petal press goes its own way through tearPetal.
void RingHand::tearDrag(platform::Point point) {
    if (!folderPress_ || !model()) return;
    KestramondModel& m = *model();
    // A copy, because folderPress_ is reset further down while the press is still being read.
    const FolderPress press = *folderPress_;
    if (press.petal) {
        tearPetal(press, point);
        return;
    }
    // The pull is measured from where the pill is on screen; the press point stands in when the
    // pill has no place.
    const platform::Point from = ringGeometry().pillScreenPoint(press.index).value_or(press.start);
    const double d = tearDistance(from, point);
    const double threshold = tearThreshold();
    if (d < threshold) {
        // The last hand position short of the threshold. tearHandOff falls back on it when the
        // torn pill has no screen point, and logs it.
        tearFoldHand_ = point;
        if (!m.tearPullOut.peek())
            if (const auto offset = ringFolders().centeredPullOutOffset(press.index))
                m.tearPullOut = KestramondModel::TearPullOut{
                    press.index, *offset,
                    FolderStrip::tearPullOutT(m.satelliteParent.peek() == press.index), {}};
        return;
    }
    // Three kinds of strip: the windows of an app, the contents of a directory, or the pressed
    // pill's own folder as it stands. Only the directory brings entries along; for the other two
    // they stay empty.
    SliceConfig folder = press.slice;
    std::optional<std::vector<DirectoryStrip::Entry>> entries;
    if (press.windowsOf) {
        folder = AppWindowStrips::folder(press.slice, *press.windowsOf);
    } else if (press.dirOf) {
        auto made = DirectoryStrips::folder(press.slice, *press.dirOf);
        folder = std::move(made.first);
        entries = std::move(made.second);
    }
    // One strip per folder id. The refusal ends the press through endFolderPress, so a pull-out
    // already showing springs home instead of hanging in the air.
    if (FolderStripController::shared().isShowing(folder.id)) {
        DebugLog::write(logText("[TEAR] pull %d ≥ threshold, but '%s' already has a strip → refused",
                                int(d), press.slice.label.c_str()));
        FolderStripController::shared().flash(folder.id);
        // Set before endFolderPress, because that call may replay the click at once and the
        // refused folder must be known by then.
        tearRefusedFolder_ = press.slice.id;
        endFolderPress(point);
        return;
    }
    DebugLog::write(
        logText("[TEAR] pull %d ≥ threshold %d → the strand cuts", int(d), int(threshold)));
    m.strandCut = press.index;
    if (tearPress_.tearSpring) tearPress_.tearSpring->live = false;
    stopTearSpring();
    // Read now, since closing the satellite below changes which parent is open.
    const bool wasOpen = m.satelliteParent.peek() == press.index;
    // This folder may be half way through an earlier close; that animation is dropped so it does
    // not run on under the tear.
    if (m.satCloseParent.peek() == press.index && !wasOpen) ringFolders().clearSatCloseAnim();
    // The press ends here, so further drags return at the top and the coming release is not taken
    // by endFolderPress as a click.
    folderPress_.reset();
    HotkeyManager::folderPressActive = false;
    const std::optional<std::string> app = contextFireTarget();
    const std::string lane = tearLaneWord();
    DebugLog::write(logText("[TEAR] folder '%s' torn out at (%d,%d) app=%s lane=%s",
                            press.slice.label.c_str(), int(point.x), int(point.y),
                            app.value_or("front").c_str(), lane.c_str()));
    RingCues::hapticActionFired();
    // A windows folder belongs to its own app; the others take the context target, which is empty
    // unless the lane aims at an app.
    FolderStripController::shared().beginTear(folder, press.windowsOf ? press.windowsOf : app,
                                              lane, point, press.windowsOf, press.dirOf, entries);
    // A closed folder leaves at once. An open one first folds its satellites back into the pill,
    // and the hand-off waits for that.
    if (!wasOpen) {
        tearHandOff(press.index, point, false);
        return;
    }
    // The close may finish after this object is gone, so the callback tests the weak flag before
    // it touches any member.
    std::weak_ptr<bool> alive = weakSelf();
    const int index = press.index;
    // Registered before closeSatellite is called, so a close that ends quickly still finds its
    // callback.
    ringFolders().setSatCloseDone([this, alive, index, point] {
        if (!alive.expired()) tearHandOff(index, point, true);
    });
    ringFolders().closeSatellite(BloomClose::Reason::tornOut, "tearDrag(to:)");
    // A bloom not yet fanned out closes without a run, so nothing would call the hand-off.
    if (model() && model()->satCloseParent.peek() != index) {
        // The callback is taken away before the direct call; otherwise a later close could hand
        // off the same folder a second time.
        ringFolders().setSatCloseDone(nullptr);
        tearHandOff(index, point, true);
    }
}

// Last step of a folder tear, reached directly for a closed folder and after the fold for an open
// one. It marks the torn pill in the model, then lets the ring go.
void RingHand::tearHandOff(int index, platform::Point tearPoint, bool afterClose) {
    if (afterClose) {
        const platform::Point hand = tearFoldHand_.value_or(tearPoint);
        // Looked up before forgetTearFold, as the hand position it falls back on is part of the
        // fold's state. Without that either, the point where the tear happened is used.
        const platform::Point pill = ringGeometry().tornPillScreenPoint(index).value_or(hand);
        DebugLog::write(
            logText("[TEAR] the folder closed on the pill at (%d,%d), hand at (%d,%d) → the pill "
                    "leaves from there, the ring goes",
                    int(pill.x), int(pill.y), int(hand.x), int(hand.y)));
        forgetTearFold();
    }
    // Marked before the ring is dismissed, so the closing ring already knows which pill has left.
    if (model()) model()->tornIndex = index;
    tearLeavesRing("folder tear-out");
}

// Shared exit for folder, petal and preview tears. The dial does not come through here, as it
// keeps the usual close cue.
void RingHand::tearLeavesRing(const std::string& reason) {
    FolderStripController& strips = FolderStripController::shared();
    // Done ahead of the visibility check, so a pending tear gets its ghost even if the ring has
    // closed in the meantime.
    if (strips.pendingTear()) strips.ghostRiding = true;
    if (!session().isVisible()) return;
    // The closing ring plays no close cue: the tear gave its own.
    const double now = platform::Clock::shared().uptime();
    ringCues().setLastCancelCueAt(now);
    ringCues().setLastNavFeedbackAt(now);
    session().dismiss(true, reason);
}

// Tears a directory out of an open satellite. The distance runs from the press point and there is
// no pull-out on the way; a petal that is not a directory ignores the drag and keeps its press for
// the release.
void RingHand::tearPetal(const FolderPress& press, platform::Point point) {
    if (tearDistance(press.start, point) < tearThreshold() || !press.dirOf) return;
    folderPress_.reset();
    HotkeyManager::folderPressActive = false;
    auto [folder, entries] = DirectoryStrips::folder(press.slice, *press.dirOf);
    const int petal = press.petal.value_or(-1);
    // The press is already reset, so a refusal here ends it quietly: the release replays no click.
    if (FolderStripController::shared().isShowing(folder.id)) {
        DebugLog::write(logText("[TEAR] petal %d already has a strip → refused", petal));
        FolderStripController::shared().flash(folder.id);
        return;
    }
    const std::string lane = tearLaneWord();
    DebugLog::write(logText("[TEAR] petal %d torn out (a folder pill) at (%d,%d) lane=%s", petal,
                            int(point.x), int(point.y), lane.c_str()));
    RingCues::hapticActionFired();
    FolderStripController::shared().beginTear(folder, contextFireTarget(), lane, point,
                                              std::nullopt, press.dirOf, entries);
    tearLeavesRing("folder tear-out");
}

// Carries the window preview with the hand and, past the threshold, turns it into a strip of that
// app's windows.
void RingHand::cardTearDrag(platform::Point point) {
    if (!tearPress_.cardPress) return;
    const TearPressState::CardPress press = *tearPress_.cardPress;
    const platform::Point by = point - press.start;
    if (tearDistance(press.start, point) < tearThreshold()) {
        // The offset is the whole way from the press point, not the step since the last call, so
        // repeated calls do not add up.
        WindowPreviewCard::carry(by);
        ringFolders().setWindowCardCarry(by);
        ringFolders().publishCardState();
        return;
    }
    // Cleared before the refusal check, so the release after a refused tear does not fire the
    // card.
    tearPress_.cardPress.reset();
    HotkeyManager::folderPressActive = false;
    const SliceConfig folder = AppWindowStrips::folder(press.appPill, press.bundleId);
    if (FolderStripController::shared().isShowing(folder.id)) {
        DebugLog::write("[CARDTEAR] " + press.bundleId + " already has a strip → refused");
        FolderStripController::shared().flash(folder.id);
        return;
    }
    DebugLog::write("[CARDTEAR] the preview is pulled out → " + press.bundleId +
                    "'s windows as a strip");
    if (stickyFlickSelection_) clearSticky();
    // Read while the preview is still up; it is collapsed and hidden further down.
    const std::optional<platform::Uuid> shown = WindowPreviewCard::shared().petalID();
    if (shown && model()) {
        model()->emergence.cardTornID = *shown;
        const std::vector<SliceConfig>& rows = model()->slices.peek();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SliceConfig& row = rows[i];
            // The preview may show a row's alternative action instead of the row itself, so the
            // first entry of its alternatives counts as a match too. The first matching row is
            // marked as torn and the search stops.
            const bool alt = row.altActionBox && !row.altActionBox->empty() &&
                             row.altActionBox->front().id == *shown;
            if (row.id != *shown && !alt) continue;
            model()->tornIndex = static_cast<int>(i);
            model()->strandCut = static_cast<int>(i);
            break;
        }
    }
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // The preview shrinks to the size a pill has in the strip, so it ends at the scale of what
    // takes its place.
    const double side = FolderStrip::Metrics(FolderStrip::stripPill(pill), true).pill;
    WindowPreviewCard::collapseShared(point, side, kTearCardCollapseTime);
    ringFolders().hideWindowCard("torn out");
    RingCues::hapticActionFired();
    FolderStripController::shared().beginTear(folder, press.bundleId, tearLaneWord(), point,
                                              press.bundleId, std::nullopt, std::nullopt);
    tearLeavesRing("preview tear-out");
}

// Like tearDrag, but for a dial: it opens as a free dial instead of a strip, so there is no folder
// to refuse and no fold to wait for.
void RingHand::dialTearDrag(platform::Point point) {
    if (!dialPress_ || !model()) return;
    KestramondModel& m = *model();
    const FolderPress press = *dialPress_;
    const platform::Point from = ringGeometry().pillScreenPoint(press.index).value_or(press.start);
    const double d = tearDistance(from, point);
    if (d < tearThreshold()) {
        tearFoldHand_ = point;
        if (!m.tearPullOut.peek())
            m.tearPullOut = KestramondModel::TearPullOut{press.index, {}, 0, {}};
        return;
    }
    dialPress_.reset();
    HotkeyManager::folderPressActive = false;
    if (tearPress_.tearSpring) tearPress_.tearSpring->live = false;
    tearPress_.tearSpring.reset();
    forgetTearFold();
    // Taken before tearPullOut is cleared and the ring dismissed, while the pill still has its
    // torn place.
    const platform::Point at = ringGeometry().tornPillScreenPoint(press.index).value_or(point);
    m.tearPullOut = std::nullopt;
    m.tornIndex = press.index;
    DebugLog::write(logText("[DIALTEAR] '%s' torn out at %.0f pt", press.slice.label.c_str(), d));
    const SliceConfig& pill = press.slice;
    // The pill's own app wins if it names one; otherwise the context target is used, which may be
    // empty.
    std::optional<std::string> app;
    if (pill.bundleId && !pill.bundleId->empty())
        app = pill.bundleId;
    else
        app = contextFireTarget();
    // The dial tear gives no fire cue: the closing ring plays its usual one.
    session().dismiss(true, "dial torn out");
    // The ring is dismissed first. The pill is still valid here because it refers to the local
    // copy of the press, not to the ring's rows.
    carryPort().openDial(pill.hotkey, pill.script.value_or(""), pill.icon, pill.label,
                         pill.dialSensitivity.value_or(1), app, app, pill.dialStep, pill.dialTurnFace,
                         editModePort().ownID(pill), at);
    // The button is still down, so the same drag goes on as the dial's own from this point.
    HotkeyManager::dialDrag.begin(point, true);
}

// Brings a pull-out home by scaling its drift from full to none. Callers mark an older spring as
// dead before they call, so two springs do not write the same drift.
void RingHand::springPullHome() {
    forgetTearFold();
    KestramondModel* m = model().get();
    // The starting drift is kept fixed and each step scales it: from (20, -8), a progress of 0.5
    // gives (10, -4). Scaling the live value instead would shrink it again on every step.
    const platform::Size drift0 =
        m && m->tearPullOut.peek() ? m->tearPullOut.peek()->drift : platform::Size{};
    tearPress_.tearReleaseK = 1;
    std::weak_ptr<bool> alive = weakSelf();
    ringClock().startProgressSpring(
        tearPress_.tearSpring, 0, [this] { return tearPress_.tearReleaseK; },
        [this, drift0](double k) {
            // The model is fetched afresh on each step, since the ring may have closed or the
            // pull-out been cleared while the spring ran.
            KestramondModel* live = model().get();
            if (!live || !live->tearPullOut.peek()) return;
            tearPress_.tearReleaseK = k;
            KestramondModel::TearPullOut next = *live->tearPullOut.peek();
            next.drift = platform::Size(k * drift0.width, k * drift0.height);
            live->tearPullOut = next;
        },
        [this, alive] {
            // The pull-out is removed only once the spring has ended; removing it at the release
            // would make the pill jump home.
            if (alive.expired()) return;
            if (model()) model()->tearPullOut = std::nullopt;
            tearPress_.tearSpring.reset();
        });
    DebugLog::write("[TEAR] released short of the threshold → springs back home");
}

// A click 0.1 s after the show is the opening's and gives true; at exactly 0.25 s it counts as a
// real click. Without a show time the answer is false.
bool RingHand::clickIsTheOpenings(const std::string& kind) const {
    if (!session().shownAt()) return false;
    const double since = platform::Clock::shared().uptime() - *session().shownAt();
    if (since >= kTearOpeningGesture) return false;
    DebugLog::write(
        logText("[CLICK] %s click %.0f ms after the show — the opening gesture's, not a close",
                kind.c_str(), since * 1000));
    return true;
}

// Returns whether the release belonged to a card press. Beyond the click travel the preview goes
// back; within it, the card fires, or, if a pill is armed, the click is replayed.
bool RingHand::endCardPress(platform::Point at) {
    if (!tearPress_.cardPress) return false;
    // Copied out before the reset below destroys the press.
    const platform::Point start = tearPress_.cardPress->start;
    tearPress_.cardPress.reset();
    HotkeyManager::folderPressActive = false;
    // The crossing samples date from before the press; dropping them keeps the next move from
    // being joined to them.
    crossingPrev_.reset();
    satCrossingPrev_.reset();
    // Exactly 5 still counts as a click: a release 3 across and 4 down from the start fires the
    // card.
    if (std::hypot(at.x - start.x, at.y - start.y) > kTearCardClickTravel) {
        WindowPreviewCard::carry(platform::Point(0, 0));
        ringFolders().publishCardState();
        DebugLog::write("[CARDTEAR] released short of the tear → the preview goes back");
        return true;
    }
    // With a pill armed, the click may mean commit or cancel, so the general click path decides
    // instead of the card.
    if (!stickyFlickSelection_) {
        ringFolders().fireHoverCard("click");
        return true;
    }
    replayClick(start);
    return true;
}

bool RingHand::endDialPress(platform::Point at) {
    if (!dialPress_) return false;
    dialPress_.reset();
    HotkeyManager::folderPressActive = false;
    // A pull-out exists only if the hand dragged, so the release sends the pill home and must not
    // act as a click.
    if (model() && model()->tearPullOut.peek()) {
        if (tearPress_.tearSpring) tearPress_.tearSpring->live = false;
        springPullHome();
        return true;
    }
    DebugLog::write("[DIALTEAR] press released without travel — the click it always was");
    replayClick(at);
    return true;
}

// Ends a folder press in one of three ways: a dragged pill springs home, a plain click is
// replayed, and a click on a folder that was already open is swallowed if the hand has hardly
// moved. The release point is not used.
bool RingHand::endFolderPress(platform::Point) {
    if (!folderPress_) return false;
    const FolderPress press = *folderPress_;
    folderPress_.reset();
    HotkeyManager::folderPressActive = false;
    ringPointer().resetCursorSamples();
    crossingPrev_.reset();
    satCrossingPrev_.reset();
    if (model() && model()->tearPullOut.peek()) {
        if (tearPress_.tearSpring) tearPress_.tearSpring->live = false;
        springPullHome();
        return true;
    }
    const double travel = ringPointer().bloomHandTravel();
    // A folder that was closed when pressed replays its click whatever the travel. One that was
    // open needs at least 8: with a travel of 3 the click is ignored, so it does not at once undo
    // the opening.
    if (!press.wasOpen || travel >= kTearOpenFolderTravel) {
        DebugLog::write(
            logText("[TEAR] up without travel → the click on '%s' replays (hand travel "
                    "%.0f)",
                    press.slice.label.c_str(), travel));
        // Replayed where the press began, so a small slip of the hand does not change what is hit.
        replayClick(press.start);
        return true;
    }
    DebugLog::write(
        logText("[TEAR] click on the just-opened folder '%s' ignored — hand travel %.0f "
                "< 8 since the glide landed",
                press.slice.label.c_str(), travel));
    return true;
}

// Runs a held-back click through the normal path. The flag is up just for the length of this call,
// so handlePanelClick can tell the replay from a new press, which would otherwise be held back
// again.
void RingHand::replayClick(platform::Point at) {
    tearPress_.folderPressReplay = true;
    handlePanelClick(at);
    tearPress_.folderPressReplay = false;
}

}  // namespace kestramond
