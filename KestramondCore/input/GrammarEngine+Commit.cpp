// Commit styles, flick verdicts, activation, the armed pill and fire lanes.
#include "KestramondCore/input/GrammarEngine.h"

namespace kestramond {

namespace {

constexpr std::string_view kCrossing = "crossing";

}  // namespace

// The two rewrites run in sequence, so a configured stroke without a flick and with
// `releaseCommits` ends as lift: stroke becomes crossing, then crossing becomes lift. After a
// flick, stroke stays stroke even when a release commits.
std::string GrammarEngine::CommitStyle::effective(std::string_view configured, bool releaseCommits,
                                                  bool openedByFlick) {
    // A stroke is only possible when the hand is already swiping as the ring opens.
    std::string_view style = configured == stroke && !openedByFlick ? kCrossing : configured;
    if (releaseCommits && style == kCrossing) style = lift;
    return std::string(style);
}

bool GrammarEngine::CommitStyle::crossingDetects(std::string_view style) {
    return style == kCrossing || style == lift || style == stroke;
}

bool GrammarEngine::CommitStyle::liftCommits(std::string_view style) {
    return style == lift;
}

// The checks are ordered by precedence. A held flick arms whatever the style. A crossing fires at
// once unless the style is lift, which arms and leaves the commit to the release.
GrammarEngine::FlickVerdict GrammarEngine::flickVerdict(bool held, bool viaCrossing,
                                                        std::string_view commitStyle,
                                                        bool insideCommitArc, bool strokeReady) {
    if (held) return FlickVerdict::arm;
    if (viaCrossing)
        return commitStyle == CommitStyle::lift ? FlickVerdict::arm : FlickVerdict::fire;
    // This must come before the `crossingDetects` test, which also accepts stroke: a ready stroke
    // inside the arc would otherwise be ignored instead of firing.
    if (commitStyle == CommitStyle::stroke && strokeReady) return FlickVerdict::fire;
    // Inside the arc these styles still expect a crossing, so the flick does nothing yet. Styles
    // outside this group arm wherever the hand is.
    if (CommitStyle::crossingDetects(commitStyle))
        return insideCommitArc ? FlickVerdict::ignore : FlickVerdict::arm;
    return FlickVerdict::arm;
}

bool GrammarEngine::releaseFires(std::optional<int> remembered, std::optional<int> hitNow,
                                 bool tetherArmed) {
    // An armed tether fires with no pill under the hand. Otherwise the remembered pill must still
    // be the one hit: 3 then 3 fires, while 3 then 4, or 3 then nothing, does not.
    return tetherArmed || (remembered && hitNow && *remembered == *hitNow);
}

GrammarEngine::FireLane GrammarEngine::fireLane(bool triggerHeld) {
    return triggerHeld ? FireLane::armUntilRelease : FireLane::fireNow;
}

GrammarEngine::ArmedClickOutcome GrammarEngine::armedClick(bool fluid, bool triggerHeld,
                                                           ArmedClickTarget target) {
    // Outside fluid mode the target plays no part; only the trigger decides.
    if (!fluid) return triggerHeld ? ArmedClickOutcome::inert : ArmedClickOutcome::commit;
    if (triggerHeld)
        return target == ArmedClickTarget::armedPill ? ArmedClickOutcome::inert
                                                     : ArmedClickOutcome::dropAndRoute;
    // With the trigger up, a click on empty space commits just like one on the armed pill. Only
    // another pill or the cancel surface drops it.
    switch (target) {
        case ArmedClickTarget::cancelSurface:
        case ArmedClickTarget::otherPill:
            return ArmedClickOutcome::dropAndRoute;
        case ArmedClickTarget::armedPill:
        case ArmedClickTarget::empty:
            break;
    }
    return ArmedClickOutcome::commit;
}

GrammarEngine::ActivationKind GrammarEngine::activationKind(bool isParentWithKids,
                                                            bool requireConfirm,
                                                            bool isCancelConfirm, bool isAddSeat) {
    // The order settles overlapping flags. A parent with children that also requires confirmation
    // counts as a folder, so it drills and skips the confirm step.
    if (isAddSeat) return ActivationKind::addSeat;
    if (isParentWithKids) return ActivationKind::folder;
    if (requireConfirm) return ActivationKind::confirm;
    if (isCancelConfirm) return ActivationKind::cancelConfirm;
    return ActivationKind::leaf;
}

GrammarEngine::Activation GrammarEngine::activation(ActivationKind kind) {
    switch (kind) {
        case ActivationKind::leaf:
            return Activation::fire;
        case ActivationKind::folder:
            return Activation::drillFolder;
        case ActivationKind::confirm:
            return Activation::pushConfirm;
        case ActivationKind::cancelConfirm:
            return Activation::abortConfirmPair;
        case ActivationKind::addSeat:
            return Activation::offerToFill;
    }
    return Activation::fire;
}

// Returns the updated `hasLeftOrigin` flag with the action to take. Resting on the armed pill does
// nothing until the hand has left it once. With pill 2 armed, contact 2 gives none, no contact
// sets the flag, and a second contact 2 gives `originCut`.
GrammarEngine::ArmedStep GrammarEngine::armedStep(bool hasLeftOrigin, bool fluid, int armed,
                                                  std::optional<int> contact, bool bloomContact,
                                                  std::optional<int> suppressed, bool folderSteals,
                                                  std::span<const ActivationKind> kinds,
                                                  bool outward) {
    // Bloom contact outranks pill contact and leaves the flag as it was.
    if (fluid && bloomContact) return {hasLeftOrigin, ArmedAction::bloomDrop()};
    if (contact && *contact == armed)
        return {hasLeftOrigin, hasLeftOrigin ? ArmedAction::originCut() : ArmedAction::none()};
    // The range check guards the lookup in `kinds`; a negative or too large index falls through to
    // the plain "has left" result.
    if (fluid && contact && *contact >= 0 && static_cast<std::size_t>(*contact) < kinds.size()) {
        int index = *contact;
        switch (kinds[static_cast<std::size_t>(index)]) {
            case ActivationKind::addSeat:
                return {true, ArmedAction::none()};
            case ActivationKind::folder:
            case ActivationKind::confirm:
                // Opening another pill from an armed one takes both permission to steal and
                // outward motion; otherwise the armed pill stays.
                return {true,
                        folderSteals && outward ? ArmedAction::steal(index) : ArmedAction::none()};
            case ActivationKind::leaf:
            case ActivationKind::cancelConfirm:
                // An empty `suppressed` equals no index, so it blocks nothing.
                return {true,
                        suppressed == index ? ArmedAction::none() : ArmedAction::reselect(index)};
        }
    }
    return {true, ArmedAction::none()};
}

bool GrammarEngine::armAllowed(ActivationKind kind, int index, std::optional<int> suppressed,
                               bool postDrillGrace, bool clickBound) {
    if (postDrillGrace || suppressed == index || clickBound) return false;
    // Folders, confirm pills and add seats are refused here.
    return kind == ActivationKind::leaf || kind == ActivationKind::cancelConfirm;
}

// Gives 1 up to the start of the band, then falls linearly to 0 at the reach. With reach 100 and
// band 20, distance 80 gives 1, 90 gives 0.5 and 100 gives 0. A band of 0 never reaches the
// division, because one of the two early returns has already taken every distance. A reach that is
// not positive means no drain.
double GrammarEngine::armReachDrain(double distance, double reach, double band) {
    if (!(reach > 0) || distance <= reach - band) return 1;
    if (distance >= reach) return 0;
    return (reach - distance) / band;
}

bool GrammarEngine::firesIntoCapturedApp(const FireTargetLane& lane) {
    using Kind = FireTargetLane::Kind;
    switch (lane.kind) {
        case Kind::context:
        case Kind::window:
            return true;
        case Kind::picker:
            // A picker counts only once drilled into a context or window lane; undrilled, it is
            // treated like the main menu.
            return lane.drilled &&
                   (*lane.drilled == PickerLane::context || *lane.drilled == PickerLane::window);
        case Kind::main:
        case Kind::switcher:
            break;
    }
    return false;
}

bool GrammarEngine::reactionIsRound(bool mainIsFolder, std::optional<bool> altIsFolder,
                                    bool altFired) {
    // The alternate's shape is used only if it fired and its kind is known; otherwise the main one
    // decides.
    if (altFired && altIsFolder) return *altIsFolder;
    return mainIsFolder;
}

std::string_view GrammarEngine::PickerLane::displayName() const {
    switch (value_) {
        case main:
            return "Universal Menu";
        case context:
            return "Context Menu";
        case window:
            return "Window Menu";
        case switcher:
            return "App Launcher";
    }
    return {};
}

}  // namespace kestramond
