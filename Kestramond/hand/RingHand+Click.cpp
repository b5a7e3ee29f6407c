// Every left press on the open ring: one fixed order of tests decides what it means (a Pomodoro
// alarm button, an edit press, a confirm flank, the start of a tear press, a click on an armed
// tether, a petal, a root pill, the hub or empty space), and the first that claims it ends the
// dispatch. A root pill's click, like every discrete pick, goes on by the pill's activation kind.

#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/TearPressState.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/dials/PomodoroTint.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/windows/WindowPick.h"

namespace kestramond {

namespace {

constexpr double kClickWedgeForgiveness = 4;

const char* clickFlag(bool on) {
    return on ? "true" : "false";
}

// False when the card has no live frame. The tear press and the later card click share this test,
// so both accept the same area.
bool clickOnCard(platform::Point p) {
    const std::optional<platform::Rect> card = WindowPreviewCard::shared().liveCardFrame();
    return card && WindowPick::cardHit(p, *card);
}

}  // namespace

// `p` is a screen point with y up, like the panel's frame. Nothing after the claiming step runs,
// so moving a step changes which target wins where they overlap. While `folderPressReplay` is set,
// the steps that start a press and the card click are skipped; without that, a replayed click
// would only start another press and never reach its pill.
void RingHand::handlePanelClick(platform::Point p) {
    // 1.
    if (!panel()) {
        DebugLog::write("[CLICK] handlePanelClick — panel is nil, ignoring");
        return;
    }
    const platform::Rect frame = panel()->frame();
    const RadialConfig& config = ConfigManager::shared().config();
    // 2. A ringing alarm that may take the ring swallows the click.
    if (model() && model()->pomodoro.peek().run == Pomodoro::Run::ringing &&
        model()->alarmMayTakeRing.peek() && config.pomodoroMode == PomodoroMode::manual) {
        const std::optional<int> button =
            PomodoroAlarmLayout::hit(p, platform::Point(frame.midX(), frame.midY()));
        if (!button) {
            DebugLog::write("[POMODORO] click while ringing — outside the buttons, inert");
            return;
        }
        DebugLog::write("[POMODORO] in-ring alarm button " + std::to_string(*button));
        PomodoroCapsuleWindow& capsule = PomodoroCapsuleWindow::shared();
        // Button 0 stops, 1 continues and any other switches. A callback that isn't set does
        // nothing, but the click is still used up and can't reach a pill behind the alarm.
        const std::function<void()>& callback = *button == 0   ? capsule.onStop
                                                : *button == 1 ? capsule.onContinue
                                                               : capsule.onSwitch;
        if (callback) callback();
        return;
    }
    // 3.
    if (editModePort().liveEditMode()) {
        arrangeDragPort().beginEditPress(p);
        return;
    }
    // 4. The flanks of an inline confirmation take the click.
    if (model() && model()->confirmFlankPillID.peek()) {
        // While the flanks retract the click is swallowed without a commit, so a second click can
        // neither confirm twice nor fall through to a pill underneath.
        if (!ringFiring().confirmRetracting()) ringFiring().commitConfirmFlank(confirmFlankHit(p));
        return;
    }
    // 5.
    if (model() && (model()->editBadgePill.peek() || model()->editBadgeHub.peek() ||
                    model()->editArrangeMode.peek())) {
        arrangeDragPort().beginEditPress(p);
        return;
    }
    // 6. A press on the preview card may tear its app off.
    if (!ringFiring().confirmIsWaiting() && !tearPress_.folderPressReplay && clickOnCard(p)) {
        // A card without a tear source, such as one whose petal isn't in the open satellite,
        // doesn't stop here. The click goes on and can still fire the card in step 9.
        if (std::optional<CardTearSource> source = hoverCardTearSource()) {
            tearPress_.cardPress =
                TearPressState::CardPress{p, std::move(source->pill), std::move(source->bundleId)};
            HotkeyManager::folderPressActive = true;
            DebugLog::write("[CARDTEAR] press on the preview — up = click, pull = tear");
            return;
        }
    }
    // 7. Dial and folder presses: a release without travel replays the click.
    if (!tearPress_.folderPressReplay) {
        // An armed tether closes the gate, because step 8 has to decide what that click means.
        // `model()` is also tested here, which is why the code below may use it once `under` holds
        // a value.
        const bool gate =
            !stickyFlickSelection_ && session().lane() != TriggerStep::Lane::compass &&
            !editModePort().liveEditMode() && model() && !model()->confirmingSlice.peek();
        const std::optional<int> under = gate ? arrangeDragPort().pillUnder(p) : std::nullopt;
        const std::set<int> disabled =
            under ? ringComposition().currentRootDisabled() : std::set<int>{};
        // Shared by dial and root folder presses. Samples and any spring left from an earlier tear
        // are dropped first, so the new pull starts clean. `tearFold_` starts at the grab point
        // corrected for drift, while `tearFoldHand_` keeps the raw hand position; the two differ
        // when a pill is caught while still pulled out.
        const auto startPress = [&](int i) {
            HotkeyManager::folderPressActive = true;
            ringPointer().resetCursorSamples();
            if (tearPress_.tearSpring) tearPress_.tearSpring->live = false;
            tearPress_.tearSpring.reset();
            tearFold_ = tearGrabPoint(i, p);
            tearFoldHand_ = p;
        };
        // A disabled pill starts no press. Its click continues down the dispatch, where
        // `clickPill` makes it inert if it is still the hit.
        if (under && !disabled.contains(*under)) {
            const int i = *under;
            const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
            // `pillUnder` and the resolved rows come from different sources, so the index is
            // checked before use. If it is out of range, the dial test fails and the tearable test
            // follows.
            if (i < static_cast<int>(rows.size()) &&
                ActionType::from(rows[static_cast<std::size_t>(i)].actionType) ==
                    ActionType::dial) {
                const SliceConfig& pill = rows[static_cast<std::size_t>(i)];
                dialPress_ =
                    FolderPress{i, pill, p, false, std::nullopt, std::nullopt, std::nullopt};
                startPress(i);
                DebugLog::write("[DIALTEAR] press on '" + pill.label + "' — held");
                return;
            }
            if (std::optional<Tearable> tear = tearablePill(i)) {
                // Whether the folder was already open is recorded at the press and kept in
                // `folderPress_`, since the satellite may have changed by the time of the release.
                const bool wasOpen = model()->satelliteParent.peek() == i;
                if (tear->dir) DirectoryStrips::prewarm(*tear->dir);
                folderPress_ = FolderPress{i,         tear->pill,  p, wasOpen, tear->windowsOf,
                                           tear->dir, std::nullopt};
                startPress(i);
                const std::vector<SliceConfig>& shown = model()->slices.peek();
                const std::string label = i < static_cast<int>(shown.size())
                                              ? shown[static_cast<std::size_t>(i)].label
                                              : std::string();
                DebugLog::write(
                    logText("[TEAR] press on folder '%s' at (%.0f,%.0f) open=%s — up = click, "
                            "travel = tear",
                            label.c_str(), p.x, p.y, clickFlag(wasOpen)));
                return;
            }
        }
    }
    // 8. A click while a tether is armed.
    if (stickyFlickSelection_) {
        const int armed = *stickyFlickSelection_;
        // Without `researchReselection` the point isn't classified at all: the target is passed as
        // empty and the outcome rests on whether the trigger is held.
        const bool fluid = config.researchReselection;
        const GrammarEngine::ArmedClickTarget target =
            fluid ? classifyArmedClick(p, armed) : GrammarEngine::ArmedClickTarget::empty;
        switch (GrammarEngine::armedClick(fluid, session().isTriggerActivelyHeld(), target)) {
            case GrammarEngine::ArmedClickOutcome::commit:
                DebugLog::write("[CLICK] parked tether → click commits " + std::to_string(armed));
                commitArmedTether(armed);
                return;
            case GrammarEngine::ArmedClickOutcome::inert:
                DebugLog::write("[CLICK] tether armed → click inert (release commits)");
                return;
            case GrammarEngine::ArmedClickOutcome::dropAndRoute:
                DebugLog::write("[CLICK] fluid: click off armed " + std::to_string(armed) +
                                " → drop border, route the click");
                // This case breaks instead of returning. The tether is cut first, then the same
                // click runs through the card, petal, pill and hub tests below, so one click both
                // drops the old pick and makes a new one.
                cutTether("fluid: click landed elsewhere");
                break;
        }
    }
    // 9.
    if (!ringFiring().confirmIsWaiting() && !tearPress_.folderPressReplay && clickOnCard(p) &&
        ringFolders().fireHoverCard("click"))
        return;
    // 10.
    DebugLog::write(
        logText("[CLICK] click=(%.0f,%.0f) panel=(%.0f,%.0f,%.0f,%.0f) hubScreen=(%.0f,%.0f)", p.x,
                p.y, frame.minX(), frame.minY(), frame.width(), frame.height(),
                frame.minX() + frame.width() / 2, frame.minY() + frame.width() / 2));
    // 11. The ring's square in the panel, y down; the panel's width serves both axes.
    const AppearanceConfig& look = config.appearance;
    // A missing model counts as zero pills and so always ends in step 12. That is what lets the
    // steps after it use `model()` without a check.
    const int n = model() ? static_cast<int>(model()->slices.peek().size()) : 0;
    const double orbit = KestramondContent::dynamicOrbit(
        look.orbitRadius * (model() ? model()->orbitScale.peek() : 1.0), look.pillSize, n);
    // With a pill size of 60 and an orbit of 120 the side is 2 * (30 + 120) + 40 = 340, and a
    // panel 500 wide leaves an inset of 80. This must match the square the ring is drawn in, or
    // clicks land beside the pills.
    const double side = 2 * (look.pillSize / 2 + orbit) + 40;
    const double w = frame.width();
    const double inset = (w - side) / 2;
    const double lx = (p.x - frame.minX()) - inset;
    // Turns y over. In that 500-wide panel, a click 350 above the bottom edge gives 500 - 350 - 80
    // = 70, and `dy` is 70 - 170 = -100: negative means above the centre.
    const double ly = (w - (p.y - frame.minY())) - inset;
    const double dx = lx - side / 2, dy = ly - side / 2;
    const double hubD2 = dx * dx + dy * dy;
    // Both radii reach a little past the drawn shapes, 4 for the hub and 6 for a pill. They are
    // compared as squares, so roots are needed only for the log lines.
    const double hubR = look.hubSize / 2 + 4;
    const double pillR = look.pillSize / 2 + 6;
    const int depth = static_cast<int>(ringFolders().submenuPath().size());
    // During the other compass transitions the hub takes no click in an empty ring or in wedge
    // selection. Such a click isn't passed to a pill either; it ends in the general dismissal
    // unless `clickIsTheOpenings` claims it.
    const bool hubFree =
        !model() || model()->compassTransition.peek().kind == CompassTransition::Kind::idle ||
        model()->compassTransition.peek().kind == CompassTransition::Kind::arriving;
    // 12. An empty ring.
    if (n == 0) {
        if (hubD2 <= hubR * hubR && hubFree) {
            // When this returns true the click is used up: no submenu is popped and the ring stays
            // as it is. Each hub and empty-space exit asks it before closing anything.
            if (clickIsTheOpenings("hub")) return;
            if (depth == 0) {
                // Only at the top level does the hub close the ring; inside a submenu it goes back
                // one level. The close is noted before the dismissal, while the session is still
                // open.
                noteHubClose(hubR);
                session().dismiss(true, "hub-click");
            } else {
                ringFolders().popSubmenu();
            }
            return;
        }
        if (clickIsTheOpenings("empty")) return;
        session().dismiss(true, "unspecified");
        return;
    }
    // 13. The open satellite's petals.
    const bool pair = model()->pairLayout.peek();
    const char* inSubmenu = clickFlag(depth > 0);
    // Petals are tested before the hub and the root pills, so a petal lying over one of them gets
    // the click. A satellite parent alone isn't enough: the fan must be open too.
    if (const std::optional<int> parent = model()->satelliteParent.peek();
        parent && model()->fanOpen.peek()) {
        if (const std::optional<int> petal =
                ringFolders().petalUnder({lx, ly}, side / 2, orbit, look.pillSize, n, pair)) {
            const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
            if (!tearPress_.folderPressReplay && !editModePort().liveEditMode() &&
                !stickyFlickSelection_ && *petal < static_cast<int>(petals.size())) {
                const SliceConfig& pill = petals[static_cast<std::size_t>(*petal)];
                if (std::optional<std::string> path = DirectoryStrips::folderPath(pill)) {
                    // The index stored is the root parent's, and the petal's own index goes in the
                    // last field; root presses leave that field empty. `wasOpen` is false here,
                    // and the fold points that `startPress` sets are left untouched.
                    folderPress_ = FolderPress{*parent, pill, p, false, std::nullopt, path, *petal};
                    HotkeyManager::folderPressActive = true;
                    ringPointer().resetCursorSamples();
                    DirectoryStrips::prewarm(*path);
                    DebugLog::write("[TEAR] press on petal " + std::to_string(*petal) +
                                    " (a folder pill) — up = click, travel = tear");
                    return;
                }
            }
            DebugLog::write("[CLICK] SATELLITE pill " + std::to_string(*petal));
            ringFiring().satelliteClicked(*petal, true);
            return;
        }
    }
    const auto near =
        GrammarEngine::nearestRootPill(dx, dy, n, pair, orbit, RingMetrics::fixedSlotTable);
    // With no nearest pill the distance is the largest double, so the hub wins the comparison in
    // step 14 and no pill test can pass.
    const double nearD2 = near ? near->d2 : std::numeric_limits<double>::max();
    // 14. Precise selection.
    if (config.selectionStyle == SelectionStyle::precise) {
        // The hub must be touched and also be no farther than the nearest pill's centre; a tie
        // goes to the hub. A click 30 from the hub's centre and 25 from a pill's centre is left to
        // the pill, even where the hub's radius covers it.
        if (hubTouched(hubD2, hubR * hubR) && hubD2 <= nearD2) {
            DebugLog::write(logText("[CLICK] HUB (hubD=%.0f pillD=%.0f inSubmenu=%s)",
                                    std::sqrt(hubD2), std::sqrt(nearD2), inSubmenu));
            if (clickIsTheOpenings("hub")) return;
            if (depth > 0)
                ringFolders().popSubmenu();
            else
                session().dismiss(true, "unspecified");
            return;
        }
        // Precise selection accepts only the pill's face and its slack: 36 from the centre for a
        // pill size of 60. Anything farther out is a dead zone and closes the ring.
        if (near && nearD2 <= pillR * pillR) {
            DebugLog::write(logText("[CLICK] PILL %d (pillD=%.0f hubD=%.0f inSubmenu=%s)",
                                    near->index, std::sqrt(nearD2), std::sqrt(hubD2), inSubmenu));
            sliceClicked(near->index, true);
            return;
        }
        DebugLog::write(logText("[CLICK] dead-zone (hubD=%.0f pillD=%.0f) — dismissing",
                                std::sqrt(hubD2), std::sqrt(nearD2)));
        if (clickIsTheOpenings("dead-zone")) return;
        session().dismiss(true, "unspecified");
        return;
    }
    // 15. Wedge selection.
    if (hubD2 <= hubR * hubR && hubFree) {
        // Unlike precise selection, the wedge style gives the hub every click within its radius
        // without comparing it to the nearest pill.
        DebugLog::write(std::string("[CLICK] HUB (wedge, inSubmenu=") + inSubmenu + ")");
        if (clickIsTheOpenings("hub")) return;
        if (depth > 0) {
            ringFolders().popSubmenu();
        } else {
            noteHubClose(hubR);
            session().dismiss(true, "hub-click");
        }
        return;
    }
    std::optional<int> hit;
    // `hit` stays empty inside the hub's radius. This matters when the hub isn't free, as the
    // click must not slip through to a pill.
    if (hubD2 > hubR * hubR) {
        // A pill's face wins before any wedge is considered. A wedge starts at the inner edge of
        // the pills: an orbit of 120 and a pill radius of 36 leave everything nearer than 84
        // without a hit. The pair layout has no wedges, so there only the faces count.
        if (near && nearD2 <= pillR * pillR)
            hit = near->index;
        else if (!pair && (orbit - pillR) * (orbit - pillR) <= hubD2)
            hit = GrammarEngine::rootWedgeHit(dx, dy, n, false, hubR * hubR, orbit, pillR,
                                              config.wedgeMaxReach, config.wedgeInfiniteReach,
                                              kClickWedgeForgiveness, RingMetrics::fixedSlotTable);
    }
    // The disabled seats are read at the click and can overrule the geometric hit. If nothing
    // remains, the click counts as empty space.
    const std::set<int> disabled = ringComposition().currentRootDisabled();
    const std::vector<int> seats(disabled.begin(), disabled.end());
    hit = GrammarEngine::hitRespectingDisabled(hit, seats);
    if (hit) {
        DebugLog::write("[CLICK] WEDGE pill " + std::to_string(*hit) + " (inSubmenu=" + inSubmenu +
                        ")");
        sliceClicked(*hit, true);
        return;
    }
    DebugLog::write(
        logText("[CLICK] wedge fall-through (hubD=%.0f) — no hub, no wedge", std::sqrt(hubD2)));
    if (clickIsTheOpenings("fall-through")) return;
    session().dismiss(true, "unspecified");
}

// Starts with `confirmed` false, so a pill that asks for confirmation will ask. Only a caller that
// already has the answer should use `clickPill` directly with true.
void RingHand::sliceClicked(int index, bool viaClick) {
    clickPill(index, viaClick, false);
}

// Runs a pick in two stages: guards that may absorb it, then a switch on the activation kind. The
// guards come before the pill is looked up, so an absorbed pick fires nothing and opens nothing.
void RingHand::clickPill(int index, bool viaClick, bool confirmed) {
    if (editModePort().addSeatRevealAbsorbs(index)) return;
    if (ringComposition().currentRootDisabled().contains(index)) {
        DebugLog::write("[COMPASS] click on faded pill " + std::to_string(index) + " → inert (L9)");
        return;
    }
    // Once the session has committed, further picks do nothing, so a quick second click can't fire
    // a second action.
    if (ringFiring().sessionCommitted()) {
        DebugLog::write("[CLICK] session already committed → inert");
        return;
    }
    if (ringFolders().closesForFadedRoot(
            index,
            "[SATELLITE] click on faded root pill " + std::to_string(index) + " → close ring",
            "sliceClicked(_:viaClick:)"))
        return;
    // The rows are resolved anew and may be fewer than the pills the caller counted, so an index
    // out of range is dropped silently.
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    GrammarEngine::ActivationKind kind = ringFiring().activationKind(pill);
    // A pill already confirmed is not asked again: it fires as a leaf.
    if (confirmed && kind == GrammarEngine::ActivationKind::confirm)
        kind = GrammarEngine::ActivationKind::leaf;
    switch (kind) {
        case GrammarEngine::ActivationKind::leaf:
            // The model gets the index before the action fires, so the confirmed pill is already
            // marked when `fireResolvedSlice` runs.
            if (model()) model()->confirmedSlice = std::optional<int>(index);
            ringFiring().fireResolvedSlice(pill, false, viaClick, false,
                                           RingCues::EchoAt{index, false}, viaClick, false);
            return;
        case GrammarEngine::ActivationKind::folder:
            ringFolders().enterSubmenu(pill, false);
            return;
        case GrammarEngine::ActivationKind::confirm:
            // The confirm submenu is tried first; the hold on the pill itself starts only when no
            // submenu could be pushed.
            if (!ringFiring().tryPushConfirmSubmenu(pill, "CLICK"))
                ringFiring().startConfirmHold(index);
            return;
        case GrammarEngine::ActivationKind::cancelConfirm:
            DebugLog::write("[CLICK] Cancel pill " + std::to_string(index) +
                            " → dismiss (cancel closes the menu)");
            // The cue is given before the dismissal because it refers to the pill's place on the
            // ring.
            ringCues().fired(RingCues::EchoKind::cancel, RingCues::EchoAt{index, false}, false);
            session().dismiss(true, "unspecified");
            return;
        case GrammarEngine::ActivationKind::addSeat:
            editModePort().offerToFillSeat(index, ArrangeSurface::root);
            return;
    }
}

// Finds what a pull on the preview card would tear off. It returns nothing unless hovering opened
// the card, the card has a live frame, its pill is among the open satellite's petals and the
// parent has a bundle id.
std::optional<RingHand::CardTearSource> RingHand::hoverCardTearSource() const {
    const WindowPreviewCard& card = WindowPreviewCard::shared();
    if (!model() || !card.petalID() || !ringFolders().windowCard().byHover || !card.liveCardFrame())
        return std::nullopt;
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    bool found = false;
    for (const SliceConfig& petal : petals) {
        // The card may show a petal's first alternative instead of the petal, so both ids are
        // compared. Testing the petal's own id alone would refuse the tear while alternates show.
        if (petal.id == *card.petalID() || (petal.altActionBox && !petal.altActionBox->empty() &&
                                            petal.altActionBox->front().id == *card.petalID())) {
            found = true;
            break;
        }
    }
    const std::optional<int> parent = model()->satelliteParent.peek();
    if (!found || !parent) return std::nullopt;
    // The torn thing is the app pill that owns the window petals, not the petal.
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (*parent < 0 || *parent >= static_cast<int>(rows.size())) return std::nullopt;
    const SliceConfig& root = rows[static_cast<std::size_t>(*parent)];
    if (!root.bundleId || root.bundleId->empty()) return std::nullopt;
    return CardTearSource{root, *root.bundleId};
}

// Gives the point where the press would lie if the pill sat at rest. Other pills, or no pull-out
// at all, return the press point unchanged.
platform::Point RingHand::tearGrabPoint(int index, platform::Point at) const {
    if (!model()) return at;
    const std::optional<KestramondModel::TearPullOut>& pull = model()->tearPullOut.peek();
    if (!pull || pull->index != index) return at;
    // The drift has y down and the screen has y up, hence the opposite signs. A press at (200,300)
    // on a pill drifted by 12 across and 5 down gives (188,305).
    return {at.x - pull->drift.width, at.y + pull->drift.height};
}

RingHand::ArmFill RingHand::armFillCharge(double r) const {
    // No lower clamp: below the start radius the charge is negative.
    return {std::min((r - tether_.armFillStartR) / 34, 1.0), r < tether_.armFillStartR - 8};
}

}  // namespace kestramond
