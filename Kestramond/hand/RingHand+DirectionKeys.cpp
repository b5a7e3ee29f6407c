// Direction keys on the open ring: one key, or two held together for a diagonal, light the pill
// in that direction from the hub (or the petal from an open folder's hub) and releasing the last
// key fires it. The same keys answer an inline confirmation and close a folder over its strand.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/layout/FolderClose.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Half of the 45 degree step between slots, so the eight directions cover the circle without gaps:
// direction 0 takes pills from -22.5 to 22.5.
constexpr double kDirectionRootReach = 22.5;  // degrees either side of a direction
constexpr double kDirectionStrandReach = 22.5;
constexpr double kDirectionToastHold = 1.5;

// The shorter way round between two angles, from 0 to 180. For 350 and 10 the difference is 340,
// which becomes 20; for -90 and 270 it is 360, which fmod turns into 0.
double directionKeysAngleDistance(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Slots run in 45 degree steps from the top, with y pointing down: slot 0 gives -90 (up), slot 2
// gives 0 (right), slot 4 gives 90 (down).
double directionKeysSlotDeg(int slot) {
    return slot * 45.0 - 90.0;
}

// Text for the log only, in the hand's own key order: keys 3 and 5 read "3+5", and an empty hand
// gives an empty string.
std::string directionKeysHeld(const DirectionKeys::Hand& hand) {
    std::string out;
    for (std::uint16_t key : hand.keys) {
        if (!out.empty()) out += "+";
        out += std::to_string(key);
    }
    return out;
}

const char* directionKeysVerdictName(GrammarEngine::InlineConfirm::KeyVerdict verdict) {
    using V = GrammarEngine::InlineConfirm::KeyVerdict;
    switch (verdict) {
        case V::confirm:
            return "confirm";
        case V::cancel:
            return "cancel";
        case V::elsewhere:
            return "elsewhere";
        case V::ignore:
            return "ignore";
    }
    return "ignore";
}

// Built from the config on each call and not cached here, so a changed setting counts from the
// next aim. The same holds for the layout below.
DirectionKeys::ClusterSet directionKeysClusters() {
    return DirectionKeys::clusters(ConfigManager::shared().config().directionKeys);
}

DirectionKeys::Layout directionKeysLayout() {
    return DirectionKeys::Layout(ConfigManager::shared().config().directionKeyMap);
}

}  // namespace

// Empty when the held keys name no direction; callers treat that as aiming at nothing.
std::optional<int> RingHand::heldDirectionSlot() const {
    return DirectionKeys::slot(dirKeys_.dirHand.keys, directionKeysClusters(),
                               directionKeysLayout());
}

void RingHand::directionKeyDown(std::uint16_t keyCode) {
    // The count is taken before press can change the hand, because pressWaits judges by how many
    // keys were down before this one.
    const int before = static_cast<int>(dirKeys_.dirHand.keys.size());
    // A key already in the hand, such as one that repeats while held, stops here and leaves the
    // timers and the aim alone.
    if (dirKeys_.dirHand.press(keyCode) == DirectionKeys::PressMeaning::alreadyHeld) {
        std::string held;
        for (std::uint16_t key : dirKeys_.dirHand.keys)
            held += (held.empty() ? "" : ", ") + std::to_string(key);
        DebugLog::write("[DIRKEY] down " + std::to_string(keyCode) + " — already in the hand [" +
                        held + "]");
        return;
    }
    // A re-aim still waiting from an earlier lift was meant for the old hand, so the new key
    // cancels it.
    if (dirKeys_.dirGrace) dirKeys_.dirGrace->cancel();
    dirKeys_.dirGrace.reset();
    // Must come before the preview: this marks the early arrow as pending, and previewDirectionKey
    // is what resolves it.
    holdMenuForEarlyArrow();
    if (dirKeys_.dirPressWait) dirKeys_.dirPressWait->cancel();
    dirKeys_.dirPressWait.reset();
    // Either the aim is shown at once or it is put off by pressGrace. Another key arriving in that
    // time cancels the wait and decides anew, so the first half of a diagonal need not light a
    // pill of its own.
    if (!DirectionKeys::pressWaits(before)) {
        previewDirectionKey();
        return;
    }
    std::weak_ptr<bool> alive = weakSelf();
    dirKeys_.dirPressWait =
        platform::MainQueue::asyncAfter(DirectionKeys::pressGrace, [this, alive] {
            // The timer can outlive this object, so the token is checked before any member is
            // touched.
            if (alive.expired()) return;
            dirKeys_.dirPressWait.reset();
            if (!dirKeys_.dirHand.keys.empty()) previewDirectionKey();
        });
}

void RingHand::directionKeyUp(std::uint16_t keyCode) {
    const auto& keys = dirKeys_.dirHand.keys;
    // Looked up before lift changes the hand. The steps down to the lift need the key still held,
    // and they must not run for a key whose press never arrived.
    const bool inHand = std::find(keys.begin(), keys.end(), keyCode) != keys.end();
    // A release counts as activity too: if the ring is being kept hidden, this restarts the hold
    // clock.
    if (earlyArrowHold_ && inHand) holdMenuForEarlyArrow();
    // Resolved while the key is still held, since heldDirectionSlot would lose the direction once
    // the key is lifted.
    if (earlyArrowPending_ && inHand) {
        const auto slot = heldDirectionSlot();
        resolveEarlyArrow(slot ? pillIndex(*slot) : std::nullopt);
    }
    // A tap shorter than pressGrace has not been aimed yet. The preview runs now, so that the fire
    // below finds a target.
    if (dirKeys_.dirPressWait && inHand) {
        dirKeys_.dirPressWait->cancel();
        dirKeys_.dirPressWait.reset();
        previewDirectionKey();
    }
    switch (dirKeys_.dirHand.lift(keyCode)) {
        case DirectionKeys::LiftMeaning::notInHand:
            DebugLog::write("[DIRKEY] up " + std::to_string(keyCode) +
                            " — not in the hand: its down never reached the ring");
            return;
        // One key of several was lifted. Re-aiming waits for releaseGrace, so letting go of a
        // diagonal with the two keys slightly apart still fires the diagonal: the second lift
        // cancels this timer and the stored preview is unchanged. If the other key stays down, the
        // timer re-aims at it.
        case DirectionKeys::LiftMeaning::reaimsAfterGrace: {
            if (dirKeys_.dirGrace) dirKeys_.dirGrace->cancel();
            std::weak_ptr<bool> alive = weakSelf();
            dirKeys_.dirGrace = platform::MainQueue::asyncAfter(
                DirectionKeys::releaseGrace, [this, alive, keyCode] {
                    if (alive.expired() || dirKeys_.dirHand.keys.empty()) return;
                    dirKeys_.dirGrace.reset();
                    DebugLog::write("[DIRKEY] lift " + std::to_string(keyCode) +
                                    " — the grace passed, re-aiming at what is still held");
                    previewDirectionKey();
                });
            return;
        }
        // The last key is up. The pending re-aim is cancelled first, then whatever the preview
        // stored is fired.
        case DirectionKeys::LiftMeaning::fires:
            if (dirKeys_.dirGrace) dirKeys_.dirGrace->cancel();
            dirKeys_.dirGrace.reset();
            fireDirectionKey("release");
            return;
    }
}

// Turns the held keys into one stored target: a confirmation verdict, the strand, or a pill index.
// fireDirectionKey later acts on that target alone, so each path here must leave the other kinds
// cleared or they would fire in its place.
void RingHand::previewDirectionKey() {
    if (!model()) return;
    KestramondModel& m = *model();
    const std::optional<int> slot = heldDirectionSlot();
    const std::string held = directionKeysHeld(dirKeys_.dirHand);
    // An inline confirmation takes the keys before any pill does, unless it is already retracting.
    // Held keys that name no direction count as ignore.
    if (m.confirmFlankPillID.peek() && !ringFiring().confirmRetracting()) {
        using V = GrammarEngine::InlineConfirm::KeyVerdict;
        const V verdict = slot ? ringFiring().confirmKeyVerdict(*slot) : V::ignore;
        DebugLog::write("[DIRKEY] held " + held + " over the ✓ → " +
                        directionKeysVerdictName(verdict));
        if (verdict != V::elsewhere) {
            // The verdict replaces the pill and strand previews, so a release answers the
            // confirmation and cannot fire the pill aimed at earlier.
            dirKeys_.dirConfirmVerdict = verdict;
            dirKeys_.dirPreviewIndex.reset();
            dirKeys_.dirPreviewStrand = false;
            // Index 1 is the flank that fireDirectionKey commits on confirm. Cancel and ignore
            // light no flank.
            const std::optional<int> flank =
                verdict == V::confirm ? std::optional<int>(1) : std::nullopt;
            if (m.confirmFlankHover.peek() != flank) m.confirmFlankHover = flank;
            return;
        }
        // The direction points away from the confirmation, so it is dismissed at once, without
        // waiting for the release, and the aim goes on to the pills below.
        dirKeys_.dirConfirmVerdict.reset();
        ringFiring().commitConfirmFlank(std::nullopt);
    }
    std::optional<int> aim;
    bool strand = false;
    if (slot) {
        aim = pillIndex(*slot);
        // Comes before the unchanged-aim return below; otherwise a repeated aim could leave the
        // early arrow pending.
        resolveEarlyArrow(aim);
        if (aim && aim == dirKeys_.dirPreviewIndex && !dirKeys_.dirPreviewStrand) return;
    } else {
        resolveEarlyArrow(std::nullopt);
    }
    // A pill or petal wins over the strand, which is tried only when nothing else lies within
    // reach of the direction.
    if (!aim) {
        strand = slot && directionPointsAtStrand(*slot);
        // Moving from one gap to another, or staying on the strand, changes nothing on screen.
        if (!dirKeys_.dirPreviewIndex && strand == dirKeys_.dirPreviewStrand) return;
    }
    const std::optional<int> parent = m.satelliteParent.peek();
    const ArrangeSurface surface = parent ? ArrangeSurface::satellite : ArrangeSurface::root;
    // While Add seats are revealed, only those seats may light. Another aim clears the hover but
    // is still stored, which lets a repeat of the same direction return early above.
    if (aim && !editModePort().revealedAddSeatSlots().empty()) {
        const auto& slices = m.slices.peek();
        const bool revealedAdd = *aim >= 0 && *aim < static_cast<int>(slices.size()) &&
                                 slices[static_cast<std::size_t>(*aim)].isAddSeat &&
                                 slices[static_cast<std::size_t>(*aim)].slot &&
                                 editModePort().revealedAddSeatSlots().contains(
                                     *slices[static_cast<std::size_t>(*aim)].slot);
        if (!revealedAdd) {
            dirKeys_.dirPreviewStrand = false;
            dirKeys_.dirPreviewIndex = aim;
            setHovered(surface, std::nullopt, false);
            DebugLog::write("[DIRKEY] held " + held + " → past the Add pill — nothing lit");
            return;
        }
    }
    // The cue plays on entering the strand and not again while the aim stays there.
    if (strand && !dirKeys_.dirPreviewStrand) ringCues().hoverCue("hub", "hover", true);
    dirKeys_.dirPreviewStrand = strand;
    // The strand's angle comes from the folder's current geometry. Any other aim clears the light,
    // so it cannot stay on after the keys turn away.
    if (strand) {
        const auto bloom = ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
        FolderBackLight::shared().set(parent, bloom ? bloom->g.strandDeg : std::nullopt);
    } else {
        FolderBackLight::shared().set(std::nullopt, std::nullopt);
    }
    if (m.gooMuted.peek()) m.gooMuted = false;
    if (!m.gooBusy.peek()) m.gooBusy = true;
    if (m.armDrain.peek() != 1) m.armDrain = 1.0;
    // Stored even when empty: an empty index with no strand is a gap, and fireDirectionKey then
    // fires nothing.
    dirKeys_.dirPreviewIndex = aim;
    setHovered(surface, aim, true);
    DebugLog::write("[DIRKEY] held " + held + " → slot " +
                    (slot ? std::to_string(*slot) : std::string("-")) + " → " +
                    (strand ? std::string("the strand (closes the folder)")
                            : "pill " + (aim ? std::to_string(*aim) : std::string("gap"))));
}

// Acts on what the preview stored and not on the keys, because the hand is already empty when the
// last key is lifted. The order is confirmation verdict, then strand, then pill or petal, and each
// is cleared before it is acted on so that it cannot fire twice.
void RingHand::fireDirectionKey(const std::string& why) {
    if (dirKeys_.dirConfirmVerdict) {
        const auto verdict = *dirKeys_.dirConfirmVerdict;
        dirKeys_.dirConfirmVerdict.reset();
        // The confirmation may have closed or begun to retract since the preview. The release is
        // then used up and does not fall through to a pill.
        if (!model() || !model()->confirmFlankPillID.peek() || ringFiring().confirmRetracting())
            return;
        using V = GrammarEngine::InlineConfirm::KeyVerdict;
        switch (verdict) {
            case V::confirm:
                DebugLog::write("[DIRKEY] " + why + " → the ✓ — confirmed");
                ringFiring().commitConfirmFlank(1);
                return;
            case V::cancel:
                DebugLog::write("[DIRKEY] " + why + " → the opposite way — back to the menu");
                ringFiring().commitConfirmFlank(std::nullopt);
                return;
            case V::elsewhere:
            case V::ignore:
                DebugLog::write("[DIRKEY] " + why + " with no direction over the ✓ — nothing");
                return;
        }
        return;
    }
    // The folder may have closed by itself before the release; then there is nothing to close and
    // only the back light is put out.
    if (dirKeys_.dirPreviewStrand) {
        dirKeys_.dirPreviewStrand = false;
        dirKeys_.dirPreviewIndex.reset();
        if (model() && model()->satelliteParent.peek()) {
            DebugLog::write("[DIRKEY] " + why + " → the strand — closing the folder");
            ringFolders().closeSatellite(BloomClose::Reason::directionKeyBack,
                                         "fireDirectionKey(why:)");
        } else if (FolderBackLight::shared().pill()) {
            FolderBackLight::shared().pill = std::nullopt;
        }
        return;
    }
    const std::optional<int> index = dirKeys_.dirPreviewIndex;
    dirKeys_.dirPreviewIndex.reset();
    const bool satellite = model() && model()->satelliteParent.peek().has_value();
    const ArrangeSurface surface = satellite ? ArrangeSurface::satellite : ArrangeSurface::root;
    // A copy of the rows on show, from the same surface the preview aimed at, so a click that
    // changes the model's lists cannot alter it.
    const std::vector<SliceConfig> list = !model()    ? std::vector<SliceConfig>{}
                                          : satellite ? model()->satelliteSlices.peek()
                                                      : model()->slices.peek();
    // Covers a gap as well as a list that has shrunk since the preview: index 5 is out of range
    // once only five rows are left.
    if (!index || *index < 0 || *index >= static_cast<int>(list.size())) {
        setHovered(surface, std::nullopt, false);
        DebugLog::write("[DIRKEY] " + why + " over a gap — nothing fired");
        return;
    }
    const int i = *index;
    const std::string label = list[static_cast<std::size_t>(i)].label;
    DebugLog::write("[DIRKEY] " + why + " → fire " + (satellite ? "petal" : "pill") + " " +
                    std::to_string(i) + " '" + label + "'");
    // Read before the click, which may itself change the trigger's state; the toast below needs
    // the state at the moment of release.
    const bool triggerHeld = session().isTriggerActivelyHeld();
    const std::vector<SliceConfig> resolved =
        satellite ? ringFolders().altResolvedPetals(model()->satelliteSlices.peek(), false)
                  : ringComposition().resolvedSlices(false);
    // The kind is asked of the resolved row, not the displayed one. If the resolved list is too
    // short for this index, the row counts as no folder.
    const bool folder = i < static_cast<int>(resolved.size()) &&
                        ringFiring().activationKind(resolved[static_cast<std::size_t>(i)]) ==
                            GrammarEngine::ActivationKind::folder;
    // Cancelled before the click, so a pending hover timer does not act on the folder as well.
    if (folder) cancelSubmenuHoverTimer();
    PillDispatch::practiceFireVia = "key";
    // Set only around the click, so code that runs inside the call can tell a key fire from a
    // pointer click.
    directionKeyFiring_ = true;
    if (satellite)
        ringFiring().satelliteClicked(i, true);
    else
        sliceClicked(i, true);
    directionKeyFiring_ = false;
    // Checked after the click, because a pill whose kind is not folder can still open one, as a
    // launch pill with window petals may.
    const bool ownFolderOpened =
        !satellite && model() && model()->satelliteParent.peek() == std::optional<int>(i);
    // With the trigger still held, the toast names what was fired; a folder that opens needs no
    // such notice. An empty label reads "Fired".
    if (triggerHeld && !folder && !ownFolderOpened)
        FiredToast::present(InfoCapsuleView{label.empty() ? "Fired" : label, "info.circle",
                                            InfoCapsuleView::Style::regular},
                            kDirectionToastHold, FiredToast::Placement::notch);
}

// Drops the held keys without firing. With no key in the hand it returns at once, so a hover that
// came from the pointer is left alone.
void RingHand::cancelDirectionKeys() {
    if (dirKeys_.dirHand.keys.empty()) return;
    DebugLog::write("[DIRKEY] cancelled — nothing fired");
    forgetDirectionKeys();
    const bool satellite = model() && model()->satelliteParent.peek().has_value();
    setHovered(satellite ? ArrangeSurface::satellite : ArrangeSurface::root, std::nullopt, false);
}

// Both timers and the verdict are cleared before the early return, so they go even when the hand
// is empty. The back light is touched only if keys or a preview were there to forget.
void RingHand::forgetDirectionKeys() {
    if (dirKeys_.dirGrace) dirKeys_.dirGrace->cancel();
    dirKeys_.dirGrace.reset();
    if (dirKeys_.dirPressWait) dirKeys_.dirPressWait->cancel();
    dirKeys_.dirPressWait.reset();
    dirKeys_.dirConfirmVerdict.reset();
    if (dirKeys_.dirHand.keys.empty() && !dirKeys_.dirPreviewIndex && !dirKeys_.dirPreviewStrand)
        return;
    dirKeys_.dirHand.clear();
    dirKeys_.dirPreviewIndex.reset();
    dirKeys_.dirPreviewStrand = false;
    if (FolderBackLight::shared().pill()) FolderBackLight::shared().pill = std::nullopt;
}

// True if the slot lies within 22.5 degrees of the open folder's strand. Slot 6 is 180 degrees: a
// strand at 165 is 15 away and counts, one at 210 is 30 away and does not.
bool RingHand::directionPointsAtStrand(int slot) const {
    if (!model() || !model()->satelliteParent.peek()) return false;
    const auto bloom = ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (!bloom || !bloom->g.strandDeg) return false;
    return directionKeysAngleDistance(directionKeysSlotDeg(slot), *bloom->g.strandDeg) <=
           kDirectionStrandReach;
}

// Picks the nearest candidate within reach, or none. For slot 3, at 45 degrees, a pill at 60 is 15
// away and wins over one at 0, which is 45 away and out of reach. On a tie the lower index stays,
// since a later candidate must be strictly nearer.
std::optional<int> RingHand::pillIndex(int atDirectionSlot) const {
    if (!model()) return std::nullopt;
    const double target = directionKeysSlotDeg(atDirectionSlot);
    std::optional<int> best;
    double bestD = 0;
    auto consider = [&](int i, double d, double reach) {
        if (d > reach || (best && d >= bestD)) return;
        best = i;
        bestD = d;
    };
    // With a folder open only its petals are candidates; root pills cannot be reached until it
    // closes.
    if (model()->satelliteParent.peek()) {
        const auto bloom = ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
        if (!bloom) return std::nullopt;
        // Half the spacing between petals, so neighbouring reaches meet without overlapping: a 30
        // degree step gives 15 either side.
        const double half = bloom->g.stepDeg * 0.5;
        const auto& petals = model()->satelliteSlices.peek();
        const std::vector<int>& seats = RingMetrics::satSeatTable(petals);
        const auto& angles = bloom->g.petalAngles;
        for (int i = 0; i < static_cast<int>(petals.size()); ++i) {
            // Faceless petals are passed over but still count in the index, so the result stays
            // valid for satelliteSlices.
            if (petals[static_cast<std::size_t>(i)].isFaceless()) continue;
            // A petal's angle goes by its seat, not its place in the list. A petal past the end of
            // the seat table uses its own index, and a seat without an angle is skipped.
            const int seat =
                i < static_cast<int>(seats.size()) ? seats[static_cast<std::size_t>(i)] : i;
            if (seat < 0 || seat >= static_cast<int>(angles.size())) continue;
            consider(i, directionKeysAngleDistance(angles[static_cast<std::size_t>(seat)], target),
                     half);
        }
        return best;
    }
    // Disabled pills stay in the count, because each pill's angle depends on the total. They are
    // only skipped as candidates.
    const int n = static_cast<int>(model()->slices.peek().size());
    const std::set<int> disabled = ringComposition().currentRootDisabled();
    const bool pairs = model()->pairLayout.peek();
    for (int i = 0; i < n; ++i) {
        if (disabled.contains(i)) continue;
        consider(i,
                 directionKeysAngleDistance(
                     GrammarEngine::pillAngleDeg(i, n, pairs, RingMetrics::fixedSlotTable), target),
                 kDirectionRootReach);
    }
    return best;
}

// The direction keys are tried first, then the navigation scheme's keys. Both answer in the same
// degrees, so up is -90 either way.
std::optional<double> RingHand::compassDirDegrees(std::uint16_t keyCode) const {
    if (auto slot = DirectionKeys::slot({keyCode}, directionKeysClusters(), directionKeysLayout()))
        return directionKeysSlotDeg(*slot);
    const auto keys = ConfigRingKeys::navSchemeKeys(ConfigManager::shared().config().navScheme);
    static constexpr double kDegrees[] = {-90, 90, 180, 0};  // up, down, left, right
    // The key's place in the scheme picks the angle, so navSchemeKeys has to list at most four
    // keys, in the order up, down, left, right.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == keyCode) return kDegrees[i];
    return std::nullopt;
}

}  // namespace kestramond
