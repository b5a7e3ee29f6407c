// An armed pill: a satellite petal armed for a later commit, its re-selection and drop while the
// hand moves, the commit of whatever is armed, the cut that keeps the ring open, the drain that
// cuts a tether when the hand wanders beyond reach, what a click hits while something is armed,
// and the session facts the commit paths share.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kTetherDrainBand = 90;

std::string tetherIndexText(std::optional<int> index) {
    return index ? std::to_string(*index) : std::string("nil");
}

double tetherDistance(platform::Point a, platform::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Writes the field only when the value differs, so a hand that moves without changing it leaves
// the observed field alone.
template <class T>
void tetherWrite(platform::ui::Observed<T>& field, const T& value) {
    if (!(field.peek() == value)) field = value;
}

}  // namespace

// Arms a petal if the ring shows, nothing else is armed, the index is in range and the firing
// rules allow it. It refuses while something is armed, so changing petals takes a clearSticky
// first.
void RingHand::armSatelliteTether(int index) {
    const std::string row = std::to_string(index);
    if (!session().isVisible() || !model()) {
        DebugLog::write("[SAT-TETHER] arm(" + row + ") refused — not visible");
        return;
    }
    if (stickyFlickSelection_) {
        DebugLog::write("[SAT-TETHER] arm(" + row + ") refused — sticky already " +
                        std::to_string(*stickyFlickSelection_));
        return;
    }
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    if (index < 0 || static_cast<std::size_t>(index) >= petals.size()) return;
    // The petal as currently shown, with its alternative action resolved; the gate, the cancel
    // mark and the hint must all speak of this one, not of the raw row.
    const SliceConfig petal =
        ringFolders().altResolvedPetals(petals, false)[static_cast<std::size_t>(index)];
    if (!ringFiring().mayArm(petal, index)) {
        DebugLog::write("[SAT-TETHER] arm(" + row + ") refused — gate (suppressed=" +
                        tetherIndexText(suppressReArmIndex_) + ")");
        return;
    }
    clearArmFill();
    // A full tether. An earlier one may have left the drain at 0, and commitArmedTether would
    // refuse the new petal as out of reach.
    model()->armDrain = 1.0;
    stickyFlickSelection_ = index;
    model()->stickyIsSatellite = true;
    model()->stickyIsCancel = petal.actionType == "cancelConfirm";
    // The hand may still be on the petal it just armed; until it has left, being there must not
    // count as coming back.
    tether_.hasLeftOrigin = false;
    if (session().hotkeyManager()) session().hotkeyManager()->stickyArmed = true;
    tether_.originIndex = index;
    model()->stickySelection = std::optional<int>(index);
    model()->stickyPillScreen =
        ringFolders().satellitePillScreenPoint(index, std::nullopt, std::nullopt);
    // The tether of a petal starts at its folder's pill, not at the centre of the ring.
    if (const std::optional<int> parent = model()->satelliteParent.peek())
        model()->stickyHubScreen = ringGeometry().pillScreenPoint(*parent);
    std::optional<platform::Screen> tetherScreen = panel() ? panel()->screen() : std::nullopt;
    if (!tetherScreen) tetherScreen = platform::Screen::main();
    if (tetherScreen) tetherWindow_.show(*model(), *tetherScreen);
    setHovered(ArrangeSurface::satellite, index, false);
    const auto [hint, atPointer] = ringFiring().armCommitHint(petal);
    FiredToast::showArmHint(hint, atPointer);
    DebugLog::write(
        "[SAT-TETHER] armed petal " + row + " '" + petal.label + "' " +
        (ConfigManager::shared().config().researchReselection ? "(fluid border)" : "(tether)"));
}

// One move of the hand while a petal is armed. It finds the petal under the cursor, lets
// GrammarEngine decide and carries out the answer. False means no petal is armed and the caller
// has to treat the move itself; the cursor and centers share one space, while screenPoint is the
// same hand on screen.
bool RingHand::armedSatelliteStep(platform::Point cursor, std::span<const platform::Point> centers,
                                  platform::Point bloomCenter, std::optional<int> wedgeRow,
                                  double hitR, platform::Point screenPoint) {
    if (!model() || !stickyFlickSelection_ || !model()->stickyIsSatellite.peek()) return false;
    const int armed = *stickyFlickSelection_;
    tetherWrite(model()->stickyCursorScreen, std::optional<platform::Point>(screenPoint));
    std::optional<int> contact;
    // The wedge's petal wins if the cursor is also within reach of it: with a hitR of 20, a
    // distance of 18 is contact, while at 25 the precise test over all centers decides.
    if (wedgeRow && *wedgeRow >= 0 && static_cast<std::size_t>(*wedgeRow) < centers.size() &&
        tetherDistance(cursor, centers[static_cast<std::size_t>(*wedgeRow)]) <= hitR)
        contact = wedgeRow;
    else
        contact = GrammarEngine::preciseContact(cursor, centers, hitR);
    const std::vector<GrammarEngine::ActivationKind> kinds =
        ringFiring().activationKinds(model()->satelliteSlices.peek());
    const GrammarEngine::ArmedStep step = GrammarEngine::armedStep(
        tether_.hasLeftOrigin, ConfigManager::shared().config().researchReselection, armed, contact,
        tetherDistance(cursor, bloomCenter) <= hitR, std::nullopt, false, kinds, true);
    // Stored before the action runs, because re-arming and cutting both reset this flag; stored
    // afterwards, it would give the new tether the old one's history.
    tether_.hasLeftOrigin = step.hasLeftOrigin;
    using Kind = GrammarEngine::ArmedAction::Kind;
    switch (step.action.kind) {
        case Kind::reselect:
            DebugLog::write("[RESELECT] satellite tether " + std::to_string(armed) + " → " +
                            std::to_string(step.action.index));
            // The old petal has to be cleared first, or armSatelliteTether would refuse with
            // something still armed.
            clearSticky();
            armSatelliteTether(step.action.index);
            break;
        case Kind::bloomDrop:
            cutTether("fluid: bloom touch drops armed petal " + std::to_string(armed));
            setHovered(ArrangeSurface::satellite, std::nullopt, false);
            break;
        case Kind::originCut:
            cutTether("returned to origin petal");
            setHovered(ArrangeSurface::satellite, std::nullopt, false);
            satTransitPetal_.reset();
            break;
        // No change of petal: the tether stays and only its busy mark is set.
        case Kind::steal:
        case Kind::none:
            tetherWrite(model()->gooBusy, true);
            break;
    }
    return true;
}

// Works out how much of the tether is left. It stays full while the trigger is held, when a lift
// commits, or without a panel; otherwise it shrinks with the hand's distance from the panel's
// centre.
void RingHand::updateArmDrain(platform::Point cursor) {
    if (!model()) return;
    double drain = 1;
    if (!session().isTriggerActivelyHeld() && !liftCommits() && panel()) {
        const platform::Rect frame = panel()->frame();
        drain = GrammarEngine::armReachDrain(tetherDistance(cursor, {frame.midX(), frame.midY()}),
                                             ConfigManager::shared().config().armReach,
                                             kTetherDrainBand);
    }
    const double old = model()->armDrain.peek();
    // Tiny changes are not written: going from 0.5 to 0.5005 leaves the model as it is.
    if (std::abs(drain - old) <= 0.001) return;
    model()->armDrain = drain;
    // Cuts on the step that reaches 0, not on each later move out there.
    if (old > 0 && drain == 0) cutTether("out of arm reach");
}

// Fires what is armed. A held trigger commits at any distance; a parked one whose tether has
// drained is refused, and the ring closes with a cancel feel.
void RingHand::commitArmedTether(int index) {
    if (!session().isTriggerActivelyHeld() && model() && model()->armDrain.peek() <= 0) {
        DebugLog::write("[ARM-REACH] parked commit " + std::to_string(index) +
                        " refused — out of reach");
        ringCues().setLastNavFeedbackAt(platform::Clock::shared().uptime());
        Haptics::feel(HapticFeel::cancel);
        clearSticky();
        session().dismiss(true, "unspecified");
        return;
    }
    // Read before clearSticky, which sets this flag to false; read after it, a petal would fire as
    // a root slice with the same index.
    const bool satellite = model() && model()->stickyIsSatellite.peek();
    clearSticky();
    if (satellite) {
        DebugLog::write("[SAT-TETHER] commit petal " + std::to_string(index));
        ringFiring().satelliteClicked(index, false);
    } else {
        ringFiring().fireSliceDirect(index);
    }
}

// Drops the armed pill but keeps the ring open, unlike the refused commit above, which dismisses
// it.
void RingHand::cutTether(const std::string& reason) {
    FiredToast::hideArmHint();
    DebugLog::write("[FLICK-SELECT] " + reason + " → goo reabsorbed (cut), menu stays");
    ringCues().setLastNavFeedbackAt(platform::Clock::shared().uptime());
    Haptics::feel(HapticFeel::cancel);
    // clearSticky wipes the origin, so it is copied first and then kept as the index to suppress;
    // the hand often still rests there and would arm it again at once.
    const std::optional<int> origin = tether_.originIndex;
    clearSticky();
    suppressReArmIndex_ = origin;
    setHovered(ArrangeSurface::root, std::nullopt, false);
}

// Takes back what arming set in the hand, the hotkey manager and the model. The hint and the
// suppressed index are left alone: cutTether deals with those itself. Without a model the rest is
// still reset.
void RingHand::clearSticky() {
    if (session().hotkeyManager()) session().hotkeyManager()->stickyArmed = false;
    stickyFlickSelection_.reset();
    tether_.originIndex.reset();
    tether_.hasLeftOrigin = false;
    if (model()) {
        tetherWrite(model()->stickySelection, std::optional<int>());
        tetherWrite(model()->stickyPillScreen, std::optional<platform::Point>());
        tetherWrite(model()->stickyCursorScreen, std::optional<platform::Point>());
        tetherWrite(model()->stickyHubScreen, std::optional<platform::Point>());
        tetherWrite(model()->stickyIsCancel, false);
        tetherWrite(model()->stickyIsSatellite, false);
    }
    tetherWindow_.orderOut();
}

// Tells what a click means while something is armed. The first match wins, so where circles
// overlap the armed pill comes before the cancel surfaces, and those before the other pills.
GrammarEngine::ArmedClickTarget RingHand::classifyArmedClick(platform::Point point,
                                                             int armed) const {
    using Target = GrammarEngine::ArmedClickTarget;
    if (!model()) return Target::empty;
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // Half the pill plus a margin of 6: a pill size of 48 gives a radius of 30.
    const double r = look.pillSize / 2 + 6;
    const bool armedIsPetal = model()->stickyIsSatellite.peek();
    const std::optional<platform::Point> armedAt =
        armedIsPetal ? ringFolders().satellitePillScreenPoint(armed, std::nullopt, std::nullopt)
                     : ringGeometry().pillScreenPoint(armed);
    // An armed pill with no place on screen counts as hit.
    if (!armedAt || tetherDistance(point, *armedAt) <= r) return Target::armedPill;
    if (panel()) {
        const platform::Rect frame = panel()->frame();
        if (tetherDistance(point, {frame.midX(), frame.midY()}) <= look.hubSize / 2 + 6)
            return Target::cancelSurface;
    }
    const std::optional<int> parent = model()->satelliteParent.peek();
    // The folder the petals grew from cancels like the hub does, so the root loop below has to
    // skip it.
    if (parent) {
        if (const auto folder = ringGeometry().pillScreenPoint(*parent);
            folder && tetherDistance(point, *folder) <= r)
            return Target::cancelSurface;
    }
    // Root pills where they rest: no lean, no tear.
    const int roots = static_cast<int>(model()->slices.peek().size());
    for (int i = 0; i < roots; ++i) {
        // An armed petal's index says nothing about the root rows, so the armed test applies here
        // only when a root pill is armed. With no open folder, parent is empty and equals no
        // index.
        if ((!armedIsPetal && i == armed) || i == parent) continue;
        if (const auto at = ringGeometry().pillScreenPoint(i);
            at && tetherDistance(point, *at) <= r)
            return Target::otherPill;
    }
    const int petals = static_cast<int>(model()->satelliteSlices.peek().size());
    for (int j = 0; j < petals; ++j) {
        if (armedIsPetal && j == armed) continue;
        if (const auto at = ringFolders().satellitePillScreenPoint(j, std::nullopt, std::nullopt);
            at && tetherDistance(point, *at) <= r)
            return Target::otherPill;
    }
    return Target::empty;
}

std::string RingHand::sessionCommitStyle() const {
    const TriggerStage stage = ConfigManager::shared().config().triggerStage;
    // How the session opened counts only through the flick: a pad opening takes the same style.
    return GrammarEngine::CommitStyle::effective(stage.commitStyle(), stage == TriggerStage::click,
                                                 session().sessionOpen().byFlick());
}

bool RingHand::liftCommits() const {
    return GrammarEngine::CommitStyle::liftCommits(sessionCommitStyle());
}

// The same two conditions that let updateArmDrain shrink the tether, without the panel it also
// needs.
bool RingHand::armDrains() const {
    return !session().isTriggerActivelyHeld() && !liftCommits();
}

GrammarEngine::FireTargetLane RingHand::currentFireLane() const {
    using Kind = GrammarEngine::FireTargetLane::Kind;
    switch (session().lane()) {
        case TriggerStep::Lane::main:
            return GrammarEngine::FireTargetLane::of(Kind::main);
        case TriggerStep::Lane::context:
            return GrammarEngine::FireTargetLane::of(Kind::context);
        case TriggerStep::Lane::window:
            return GrammarEngine::FireTargetLane::of(Kind::window);
        case TriggerStep::Lane::switcher:
            return GrammarEngine::FireTargetLane::of(Kind::switcher);
        // The compass has no fire lane of its own; it leaves the switch and becomes the picker,
        // with whatever lane is drilled.
        case TriggerStep::Lane::compass:
            break;
    }
    return GrammarEngine::FireTargetLane::picker(picker_.drilledLane);
}

// True for the context and window lanes, and for a picker drilled into one of them. A picker not
// yet drilled aims at no app.
bool RingHand::fireLaneAimsAtApp() const {
    using Kind = GrammarEngine::FireTargetLane::Kind;
    const GrammarEngine::FireTargetLane fire = currentFireLane();
    return fire.kind == Kind::context || fire.kind == Kind::window ||
           (fire.kind == Kind::picker && fire.drilled &&
            (*fire.drilled == GrammarEngine::PickerLane::context ||
             *fire.drilled == GrammarEngine::PickerLane::window));
}

// Empty both when the session has no app and when the lane does not aim at one, so callers need
// not check the lane themselves.
std::optional<std::string> RingHand::contextFireTarget() const {
    if (session().contextualBundleId().empty() || !fireLaneAimsAtApp()) return std::nullopt;
    return session().contextualBundleId();
}

}  // namespace kestramond
