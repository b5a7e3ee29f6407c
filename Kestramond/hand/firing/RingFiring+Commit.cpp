// The commit gate: every commit of a pill on the open ring ends in `fireResolvedSlice`, which
// decides in a fixed order whether it is inert, refused, redirected (window picker, arrange mode,
// a compass seat), armed until the trigger's release, held in the undo window, or run. Beside it
// the small rules hover and tether code consult before they arm or commit a pill.

#include <cstdio>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/SavedPills.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/FiringHelpers.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/SystemToggle.h"
#include "Platform/input/EventPost.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kCommitRefusalHold = 1.6;
constexpr double kCommitReleaseHintHold = 8;
// In seconds; the log line written when the wait starts gives the same cap as 150 ms.
constexpr double kCommitCensusCap = 0.15;
// A pointer slower than this at the fire is warped to its fresh position before the ring closes; a
// faster one is left alone.
constexpr double kCommitResyncSpeed = 100;
// The wait is cut to whole milliseconds, so 0.1499999999 s would log as 149; with this slack added
// it logs as 150.
constexpr double kCommitClockSlack = 1e-9;
constexpr const char* kCommitFireFrom =
    "fireResolvedSlice(_:viaHardPress:viaClick:viaYes:echoAt:fireInPlace:censusWaited:)";

const char* commitFlag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

// Leaves sessionCommitted_ alone and does not close the ring, so after a refusal the same session
// can still commit this pill the right way, or another one.
void RingFiring::refuseCommit(const std::string& message, const std::string& log, bool atPointer) {
    FiredToast::showInfo(message, kCommitRefusalHold, atPointer);
    ringCues().setLastNavFeedbackAt(platform::Clock::shared().uptime());
    Haptics::feel(HapticFeel::cancel);
    if (model() && model()->confirmedSlice.peek()) model()->confirmedSlice = std::nullopt;
    DebugLog::write(log);
}

// Settles the cheap refusals first and asks for the activation kind last. Only a leaf or a
// confirmation's cancel may arm; a pill of another kind needs its own gesture even when nothing
// else blocks it.
bool RingFiring::mayArm(const SliceConfig& pill, int index) const {
    if (pill.clickOnly || ringFolders().stillMomentum(Separation::Act::armPill) || pill.hardPress)
        return false;
    // Blocks just the one seat whose re-arming is suppressed; with index 3 stored, pill 3 is
    // refused and pill 4 still arms.
    if (ringHand().suppressReArmIndex() && *ringHand().suppressReArmIndex() == index) return false;
    // activationKinds works on a list, so a list of one goes in and front() is this pill's kind.
    const GrammarEngine::ActivationKind kind = activationKinds({pill}).front();
    return kind == GrammarEngine::ActivationKind::leaf ||
           kind == GrammarEngine::ActivationKind::cancelConfirm;
}

// The flag is true when letting go would not commit the pill and a click or press is needed. The
// tests run from strongest to weakest: a silent app outranks the press rule, and the press rule
// outranks the click rule, the same order in which fireResolvedSlice tests hardPress before
// clickOnly.
std::pair<std::string, bool> RingFiring::armCommitHint(const SliceConfig& pill) const {
    if (pill.isAppVolumeDial()) {
        if (auto refusal = silentAppRefusal(pill)) return {*refusal, false};
    }
    if (pill.hardPress) return {"Press harder to trigger", true};
    if (pill.clickOnly) return {"Click to trigger", true};
    // With no trigger held and a lift that does not commit, there is no release to wait for, so
    // even an ordinary pill asks for a click.
    if (!session().isTriggerActivelyHeld() && !ringHand().liftCommits())
        return {"Click to trigger", true};
    return {"Release to trigger", false};
}

// Returns the second action only while the alternate layer is active; an empty result means the
// pill fires as it stands.
std::optional<SliceConfig> RingFiring::faceFiring(const SliceConfig& pill) const {
    if (!model() || !model()->altLayerActive.peek()) return std::nullopt;
    const std::optional<SliceConfig> alt = pill.altAction();
    if (!alt) return std::nullopt;
    // An alternative with a slot of its own counts as this pill's second face only if the host has
    // the same slot. One set to slot 3 does not fire from a host in slot 2 or from a host without
    // a slot; one without a slot passes.
    if (alt->slot && !(pill.slot && *pill.slot == *alt->slot)) return std::nullopt;
    return alt;
}

// An empty result means go ahead, which is also the answer for a pill that is not an app volume
// dial. The arm hint and the fire both ask here, so the hint shown beforehand and the refusal at
// the commit use the same words.
std::optional<std::string> RingFiring::silentAppRefusal(const SliceConfig& pill) const {
    if (!pill.isAppVolumeDial()) return std::nullopt;
    const std::optional<std::string> app = carryPort().dialApp(pill.bundleId);
    if (!app) return "No app under the pointer";
    if (!AppVolume::shared().hasAudio(*app))
        return AppName::display(*app) + " has no sound to turn";
    return std::nullopt;
}

// Runs the numbered steps from the top and stops at the first that claims the commit. It sets
// sessionCommitted_ itself only in the armed and fire steps, so a refusal, an opened picker or a
// census wait does not use up the session's one commit. Moving a step changes which rule wins for
// a pill that meets several.
void RingFiring::fireResolvedSlice(const SliceConfig& given, bool viaHardPress, bool viaClick,
                                   bool viaYes, std::optional<RingCues::EchoAt> echoAt,
                                   bool fireInPlace, bool censusWaited) {
    // 1, 2: inert commits.
    if (given.isFaceless()) {
        DebugLog::write("[EXECUTE] faceless seat crossed — inert");
        return;
    }
    // The flag is raised before dismiss() in both committing branches below, so a second commit
    // that arrives while the ring closes ends here.
    if (sessionCommitted_) {
        DebugLog::write("[EXECUTE] session already committed → inert (L3, at the fire)");
        return;
    }
    // 3.
    DebugLog::write([&] {
        std::string latch = "nil";
        if (model() && model()->altLatchedPillID.peek())
            latch = model()->altLatchedPillID.peek()->toString().substr(0, 4);
        return "[ALT-DOORS] fire '" + given.label +
               "' layer=" + commitFlag(model() && model()->altLayerActive.peek()) +
               " latch=" + latch + " coin=" + commitFlag(model() && model()->rootShowsAlternate()) +
               " frozen=" + commitFlag(ringFolders().flipFrozen());
    });
    // 4: the pill as stored now, unless it is an alternative standing in its host's seat.
    SliceConfig pill = given;
    if (!given.isAltSubstituted) {
        // Looked up by id, so an edit saved while the ring was open takes effect. A pill the store
        // does not find, such as a confirm child made with a fresh id, keeps the snapshot it came
        // with.
        if (std::optional<SliceConfig> found = SavedPills::find(given.id);
            found && !(*found == given)) {
            pill = *found;
            DebugLog::write([&] {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%g", pill.undoSeconds);
                return "[EXECUTE] re-resolved '" + pill.label + "' from config (undo=" + seconds +
                       "s) — stale snapshot bypassed";
            });
        }
    }
    // 5.
    if (std::optional<SliceConfig> second = faceFiring(pill)) {
        // From here on `pill` may be the second action, so the press and click gates, the kind and
        // the undo seconds are taken from it and not from the host. `given` stays the pill that
        // was committed, and its id serves the petal lookup and the census wait.
        DebugLog::write("[ALTLAYER] '" + pill.label + "' → 2nd action '" + second->label + "'");
        pill = *second;
    }
    // 6: a firm press satisfies a click-only pill; a confirmation's Yes skips both gates.
    if (!viaYes) {
        // Tested before clickOnly, so a pill with both flags that gets a plain click is told to
        // press harder. A hard press passes both gates.
        if (pill.hardPress && !viaHardPress) {
            refuseCommit("Press harder to trigger",
                         "[PRESS] '" + pill.label + "' refused non-press commit", true);
            return;
        }
        if (pill.clickOnly && !viaClick && !viaHardPress) {
            refuseCommit("Click to trigger",
                         "[CLICKONLY] '" + pill.label + "' refused non-click commit", true);
            return;
        }
    }
    const ActionType kind = ActionType::from(pill.actionType);
    // 7: a launch pill may open its app's windows instead.
    if (kind == ActionType::launch && !fire::hasThenSteps(pill) && pill.bundleId &&
        !pill.bundleId->empty()) {
        const std::string bid = *pill.bundleId;
        WindowPicker::adopt(bid);
        // Petals at hand mean the picker takes the place of the launch, and this fire ends without
        // committing the session.
        if (WindowPicker::petals(pill)) {
            bool satellite = false;
            // The echo place knows its surface. Without one, the pill counts as a petal if its id
            // is among the bloom's rows; the test uses given.id because the alternate layer may
            // have put another pill, with another id, into `pill`.
            if (echoAt) {
                satellite = echoAt->satellite;
            } else if (model()) {
                for (const SliceConfig& petal : model()->satelliteSlices.peek())
                    if (petal.id == given.id) satellite = true;
            }
            const std::string why = censusWaited   ? "its census answered while the fire waited"
                                    : viaHardPress ? "its deep press"
                                                   : "the fire";
            ringFolders().openWindowPickerAtFire(pill, given, satellite, why,
                                                 !viaHardPress && !viaClick);
            return;
        }
        // censusWaited lets the second pass fall through whatever the census said, so one fire
        // waits once at most and then goes on to the ordinary launch.
        if (WindowPicker::awaiting().contains(bid) && !censusWaited) {
            const platform::Uuid id = given.id;
            // Repeating the same pill during its wait adds nothing. A different pill overwrites
            // the stored id below, and the first wait then finds an id that is not its own and
            // does nothing.
            if (commit_.pendingCensusFire == id) {
                DebugLog::write("[WINPICK] '" + given.label + "' fired again while it waits for " +
                                bid + "'s census → dropped");
                return;
            }
            commit_.pendingCensusFire = id;
            const double start = platform::Clock::shared().uptime();
            // Kept for comparison when the answer comes; a changed number means the answer belongs
            // to an earlier state of the picker.
            const int generation = WindowPicker::generation();
            DebugLog::write("[WINPICK] '" + given.label + "' fired before " + bid +
                            "'s census answered → waiting ≤ 150 ms");
            // The callback may run after this object is gone, so it tests this token before it
            // touches any member.
            std::weak_ptr<bool> alive = weakSelf();
            WindowPicker::whenAnswered(
                bid, kCommitCensusCap,
                [this, alive, given, bid, start, generation, id, viaHardPress, viaClick, echoAt,
                 fireInPlace](bool answered) {
                    if (alive.expired()) return;
                    // The slack keeps a wait of exactly the cap from printing a millisecond short.
                    const long waited = static_cast<long>(
                        (platform::Clock::shared().uptime() - start + kCommitClockSlack) * 1000);
                    // The fire resumes only if it is still the one pending, the generation is
                    // unchanged, the ring is visible and nothing has committed meanwhile. The
                    // other branch leaves the pending id alone, since it may by then belong to a
                    // newer fire.
                    if (commit_.pendingCensusFire == id &&
                        WindowPicker::generation() == generation && session().isVisible() &&
                        !sessionCommitted_) {
                        commit_.pendingCensusFire.reset();
                        // Only words the log line; the call below asks for the petals again, for
                        // the pill it resolves itself.
                        const bool picker = WindowPicker::petals(given).has_value();
                        DebugLog::write("[WINPICK] '" + given.label + "' waited " +
                                        std::to_string(waited) + " ms for " + bid + " (" +
                                        (answered ? "answered" : "no answer by the cap") + ") → " +
                                        (picker ? "picker" : "switch"));
                        // Starts over with `given`, so the stored pill, the alternate layer and
                        // the gates are read afresh after the wait; the last argument keeps it
                        // from waiting again.
                        fireResolvedSlice(given, viaHardPress, viaClick, false, echoAt, fireInPlace,
                                          true);
                    } else {
                        DebugLog::write("[WINPICK] '" + given.label + "' waited " +
                                        std::to_string(waited) +
                                        " ms — its ring moved on (closed, reopened or another "
                                        "fire) → nothing");
                    }
                });
            return;
        }
    }
    // 8.
    if (std::optional<std::string> silent = silentAppRefusal(pill)) {
        refuseCommit(*silent, "[APPVOL] '" + pill.label + "' refused — the app is silent", false);
        return;
    }
    // 9: the arrange pill opens arrange mode (or its compass seat) on the open ring.
    if (kind == ActionType::system) {
        const std::optional<SystemToggle> toggle = SystemToggle::from(pill.script.value_or(""));
        if (toggle && *toggle == SystemToggle::arrange) {
            ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                        kCommitFireFrom);
            ringHand().clearSticky();
            ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
            if (model() && model()->confirmedSlice.peek()) model()->confirmedSlice = std::nullopt;
            // On the compass the arrange pill may stand in a seat with its own effect. The pill's
            // row gives the index, and a seat that is not a lane goes to commitCompassSeat. Its
            // gate may refuse, and the fire still ends here. A lane seat or no seat falls through
            // to ordinary arrange mode.
            if (session().lane() == TriggerStep::Lane::compass) {
                const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    if (rows[i].id != pill.id) continue;
                    const std::optional<RingHand::CompassSeat> seat =
                        compassSeat(static_cast<int>(i));
                    if (seat && seat->kind != RingHand::CompassSeat::Kind::lane) {
                        commitCompassSeat(*seat, static_cast<int>(i), 1.0);
                        return;
                    }
                    break;
                }
            }
            arrangeModePort().enterArrangeMode("pill '" + pill.label + "'");
            return;
        }
    }
    // 10: a slow hand gets its pointer re-synced before the ring flies away.
    if (ringPointer().currentCursorSpeed() < kCommitResyncSpeed)
        ringPointer().warpCursorRaw(ringPointer().freshCursorNS(), "other", kCommitFireFrom);
    // The fire target and point.
    const std::optional<std::string> target = ringHand().contextFireTarget();
    // Stays empty unless the lane aims at an app and the session holds a captured pointer. Target
    // and point are both read before dismiss(), then carried along with the pill.
    std::optional<platform::Point> point;
    if (ringHand().fireLaneAimsAtApp() && session().pointerCapture())
        point = session().pointerCapture()->point;
    // 11: the trigger is still down: armed until its release.
    if (session().isTriggerActivelyHeld()) {
        // Nothing has run yet, but the session counts as committed. The pill, target, point and
        // key promise wait in members because they must outlast this call until the trigger comes
        // up.
        sessionCommitted_ = true;
        pendingKeySend_ = pill;
        pendingKeySendTarget_ = target;
        pendingKeySendPoint_ = point;
        // Promised before the close, as a pill fired at once promises its keys.
        pendingKeyPosting_ = platform::EventPost::postsComing();
        FiredToast::present(InfoCapsuleView{"Release to trigger", std::nullopt},
                            kCommitReleaseHintHold, FiredToast::Placement::topCenter);
        DebugLog::write(
            "[FLICK-FIRE] held trigger → armed until release (universal deferred commit)");
        ringCues().markFiredPill(RingCues::EchoKind::armed, echoAt, false);
        RingCues::hapticActionFired();
        session().dismiss(true, "unspecified");
        return;
    }
    // 12: fire.
    ringCues().markFiredPill(RingCues::EchoKind::fire, echoAt, fireInPlace);
    RingCues::hapticActionFired();
    // Emptied first so that an earlier fire's landing cannot linger. Only a root pill with a known
    // echo place gets a new one, worked out while the ring is still open.
    firedThrowLanding_.reset();
    if (echoAt && !echoAt->satellite)
        firedThrowLanding_ = ringGeometry().throwLandingScreenPoint(echoAt->index);
    sessionCommitted_ = true;
    // The pill's keys are promised before the close, which keys typed right after the pick then
    // follow (where a desktop hands those on itself).
    platform::EventPost::PostsComing posting = platform::EventPost::postsComing();
    session().dismiss(true, "unspecified");
    // Undo window or run at once.
    bool untilKeyUp = false;
    // Two reasons lead to the undo window. A quick swipe whose key is still down holds the pill
    // until key-up, even with undoSeconds at 0; dials and submenus are exempt from that.
    bool undo = false;
    if (pill.actionType.value_or("") != "submenu") {
        if (ConfigManager::shared().config().quickSwipeWaitsForKey &&
            ringHand().gesture().quickSwipeKeyDown && kind != ActionType::dial) {
            untilKeyUp = true;
            undo = true;
        }
    }
    // Otherwise the pill needs a positive undo time, an undoable kind and no follow-up steps. A
    // pill with 3 undo seconds and a follow-up step therefore runs at once.
    if (!undo) undo = pill.undoSeconds > 0 && fire::undoableKind(kind) && !fire::hasThenSteps(pill);
    if (undo) {
        std::optional<std::string> undoTarget = target;
        std::optional<platform::AxElement> window;
        // A hotkey without a target goes to whatever has the focus, and that can change while the
        // undo window runs. The focused app and window are noted now; if no focus is found, both
        // stay empty.
        if (kind == ActionType::hotkey && !target) {
            undoTarget.reset();
            if (std::optional<PillDispatch::FocusCapture> focus = PillDispatch::focusNow()) {
                undoTarget = focus->bundleId;
                window = focus->window;
            }
        }
        // The key promise moves into the undo window, which holds it from here on.
        beginUndoWindow(pill, undoTarget, point, window, untilKeyUp,
                        platform::Clock::shared().uptime(), std::move(posting));
        return;
    }
    std::weak_ptr<bool> alive = weakSelf();
    // Runs on a later turn of the main queue, after this call has returned, so everything it needs
    // is captured by value. `posting` is not used in the body; it is captured so that the promise
    // lasts until the closure is destroyed.
    platform::MainQueue::async([this, alive, pill, target, point, posting] {
        if (!alive.expired()) PillDispatch::executeSlice(pill, target, point, reopenInContext());
    });
}

// Gives the dispatcher a way to open the ring again for an app. show() takes no arguments, so the
// target and the lane have to be set before it.
PillDispatch::OpenContext RingFiring::reopenInContext() {
    std::weak_ptr<bool> alive = weakSelf();
    return [this, alive](const std::string& bid) {
        if (alive.expired()) return;
        session().setExplicitTargetBundleId(bid);
        session().setLane(TriggerStep::Lane::context);
        session().show();
    };
}

}  // namespace kestramond
