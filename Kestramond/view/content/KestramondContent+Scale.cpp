// A root pill's scale and opacity in every state, a petal's scale, the inputs that decide who
// draws a root body, the rules of pills receded by or beneath a folder, the safeguard and undo
// badges with the holes they cut, and the blur of the ring while the Pomodoro alarm rings.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Rejects negative indices before the unsigned comparison; callers use it ahead of every direct
// access to the row.
bool scaleInside(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The alarm claims the ring only while it is ringing, the model allows it and the mode is manual.
// In other modes the pills stay sharp and undimmed by it.
bool scaleAlarmTakesRing(const KestramondModel& m) {
    return m.pomodoro().run == Pomodoro::Run::ringing && m.alarmMayTakeRing() &&
           ConfigManager::shared().config().pomodoroMode == PomodoroMode::manual;
}

// Only in these two kinds does the code below treat the transition's index as an aimed pill.
bool scaleCompassAims(const CompassTransition& c) {
    return c.kind == CompassTransition::Kind::leaning ||
           c.kind == CompassTransition::Kind::committed;
}

// A pill without a slot does not count as odd.
bool scaleOddSlot(const SliceConfig& p) {
    return p.slot && *p.slot % 2 == 1;
}

// The media time of the last folder-shrink probe line.
double springViewProbeAt = -1;

}  // namespace

// Zero for every pill but the aimed one. The clamp keeps an overshooting transition from pushing
// the scale and opacity built on it out of range.
double KestramondContent::compassLift(int index) const {
    if (!model) return 0;
    const CompassTransition& c = model->compassTransition();
    if (!scaleCompassAims(c) || c.index != index) return 0;
    return std::clamp(c.t, 0.0, 1.0);
}

double KestramondContent::compassSeatFactor(int index) const {
    if (!model || model->menuKind() != RingKind::compass) return 1;
    const std::vector<SliceConfig>& slices = model->slices();
    if (!scaleInside(index, slices.size())) return 1;
    return scaleOddSlot(slices[static_cast<std::size_t>(index)]) ? 0.6 : 1;
}

// The first state that claims the pill decides, so the order of these tests is the rule: reaction,
// compass lift, folder, sticky, press, arm fill. No value means that none claims it and the hover
// swell may apply; a value of 1 is still a claim and keeps the swell out.
KestramondContent::PillScaleSource KestramondContent::rootPillScaleSource(int index, bool) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    if (isReacting(PillSurface::root, index)) return reactionExit();
    if (const double lift = compassLift(index); lift > 0) {
        // The lifted pill grows towards the hub's size. With a hub of 90 and a pill of 60 the
        // ratio is 1.5, and a lift of 0.5 gives 1.25. The lower bound on the pill size avoids
        // dividing by zero.
        const double ratio = m.appearance().hubSize / std::max(m.appearance().pillSize, 1.0);
        return std::min(1 + lift * (ratio - 1), ratio);
    }
    if (m.folderShrinkIndex() == index) {
        // Despite the member's name the folder grows here: progress 0.5 gives 1.06 and progress 1
        // gives 1.12.
        const double scale = 1 + 0.12 * m.folderShrinkProgress();
        if (AppPaths::isDevBuild() && m.editArrangeMode() &&
            DebugLog::probeChannels().count("SPRING")) {
            const double now = platform::Clock::shared().mediaTime();
            // One clock serves every pill, so at most one line is written per 0.15 s of media
            // time; the negative start lets the first through at once.
            if (springViewProbeAt < 0 || now - springViewProbeAt >= 0.15) {
                springViewProbeAt = now;
                char line[80];
                std::snprintf(line, sizeof line, "[SPRINGVIEW] folder face index=%d scale %.3f",
                              index, scale);
                DebugLog::write(line);
            }
        }
        return scale;
    }
    if (m.stickySelection() == index && !m.stickyIsSatellite() && !m.stickyIsCancel())
        return 1 + 0.09 * m.armDrain();
    // A press starts enlarged and sinks: 1.08 at depth 0, 0.99 at depth 0.5, 0.90 at depth 1. It
    // ranks above the arm fill, so a pill in both states shows the press.
    if (m.pressIndex() == index && !m.pressIsSatellite()) return 1.08 - 0.18 * m.pressDepth();
    if (m.armFillIndex() == index && !m.armFillIsSatellite()) return 1 + 0.09 * m.armFillProgress();
    return std::nullopt;
}

// The seat factor applies to claimed and hover scales alike: an odd compass seat with a hover
// swell of 1.05 is drawn at 0.6 * 1.05 = 0.63.
double KestramondContent::rootPillScale(int index, bool isActive) const {
    const PillScaleSource source = rootPillScaleSource(index, isActive);
    return compassSeatFactor(index) * (source ? *source : hoverSwellNow(PillSurface::root, index));
}

// Leaves the hover swell out of the base and reports through the flag whether it still has to be
// applied, which is so exactly when no state claimed the pill. Unlike rootPillScale, the base
// includes the emergence size.
KestramondContent::ContentScaleParts KestramondContent::rootContentScaleParts(int index,
                                                                              bool isActive) const {
    const PillScaleSource source = rootPillScaleSource(index, isActive);
    return {emergenceSize(rootPillT(index)) * compassSeatFactor(index) * source.value_or(1.0),
            !source};
}

// Petals rank their states differently from root pills: the arm fill comes before the press, and
// the folder's growth comes last before the hover swell.
double KestramondContent::satellitePetalScale(int index, bool) const {
    if (!model) return 1;
    const KestramondModel& m = *model;
    if (m.stickyIsSatellite() && m.stickySelection() == index && !m.stickyIsCancel())
        return 1 + 0.09 * m.armDrain();
    if (m.armFillIndex() == index && m.armFillIsSatellite()) return 1 + 0.09 * m.armFillProgress();
    if (m.pressIndex() == index && m.pressIsSatellite()) return 1.08 - 0.18 * m.pressDepth();
    if (m.satFolderShrinkIndex() == index) return 1 + 0.12 * m.satFolderShrinkProgress();
    return hoverSwellNow(PillSurface::satellite, index);
}

double KestramondContent::pillInteractionScale(PillSurface surface, int index) const {
    if (!model) return 1;
    KestramondModel& m = *model;
    if (surface == PillSurface::satellite) {
        (void)m.satelliteHovered();  // a hover change refreshes the caller
        if (!scaleInside(index, m.satelliteSlices().size())) return 1;
        return satellitePetalScale(index);
    }
    // The value is dropped on purpose: the read ties a hovered pill's caller to the open folder.
    // Pills that are not hovered skip it and are not refreshed for that reason.
    if (index >= 0 && m.rowHover.flag(index).on()) (void)m.satelliteParent();
    return rootPillScale(index);
}

// A ringing alarm recedes the whole row, the open folder's pill included. Otherwise all but the
// open folder's own pill recede, and none without an open folder.
bool KestramondContent::rootRecededByOpen(int index) const {
    if (!model) return false;
    if (scaleAlarmTakesRing(*model)) return true;
    const std::optional<int>& parent = model->satelliteParent();
    return parent && *parent != index;
}

// The closing parent alone is not enough; a closing ring must also be under way.
bool KestramondContent::rootBeneathClosing(int index) const {
    if (!model) return false;
    const std::optional<int>& closing = model->satCloseParent();
    return model->closingRing() != KestramondModel::ClosingRing::none && closing &&
           *closing != index;
}

// Differs from rootRecededByOpen in leaving the alarm out, so a ringing alarm does not by itself
// put a pill beneath a folder.
bool KestramondContent::rootBeneathFolder(int index) const {
    if (!model) return false;
    const std::optional<int>& parent = model->satelliteParent();
    if (parent && *parent != index) return true;
    return rootBeneathClosing(index);
}

// A cascade in which the first matching rule wins: hidden pills, then reactions, compass and
// disabled dimming, receding, search and sticky selection. With `body` true the card's face, the
// compass and the disabled state are skipped, so a body can stay opaque under a dimmed face.
double KestramondContent::rootPillOpacity(int index, bool isMatch, bool body) const {
    if (!model) return 1;
    const KestramondModel& m = *model;
    const std::vector<SliceConfig>& slices = m.slices();
    const bool inside = scaleInside(index, slices.size());
    const bool reacting = isReacting(PillSurface::root, index);
    if (inside) {
        const SliceConfig& p = slices[static_cast<std::size_t>(index)];
        if (p.isFaceless() && !(layerShowsAlt(p) && !isRevealedSeat(p) && !m.editArrangeMode()))
            return 0;
        // A substituted alternate is hidden during the first half of the flip: 0.4 gives 0, while
        // 0.5 lets it through. A frozen flip value overrides the live one, and a reacting pill is
        // exempt so that its exit is not cut off.
        if (p.isAltSubstituted && !reacting) {
            const std::optional<double>& frozen = m.rootFlipFreeze();
            const double v = frozen ? *frozen : m.ringFlip().t;
            if (v < 0.5) return 0;
        }
    }
    if (m.tornIndex() == index || cardOwnsRoot(index)) return 0;
    if (!body) {
        if (inside && cardHasFace(slices[static_cast<std::size_t>(index)])) return 0;
        if (reacting) return reactionExit();
        const CompassTransition& c = m.compassTransition();
        const bool disabled = m.disabledRootIndices().count(index) > 0;
        if (scaleCompassAims(c)) {
            // The aimed pill stays opaque even when disabled, as this comes before the disabled
            // rule.
            if (c.index == index) return 1;
            if (m.menuKind() == RingKind::compass && scaleInside(c.index, slices.size()) &&
                scaleOddSlot(slices[static_cast<std::size_t>(c.index)]))
                return 1;
            // Neighbours fade as the aimed pill lifts: a lift of 0.5 leaves 0.65 and a full lift
            // 0.3, the same as a disabled pill, which holds that value throughout.
            if (const double lift = compassLift(c.index); lift > 0)
                return disabled ? 0.3 : 1 - 0.7 * lift;
        }
        if (disabled) return 0.3;
    } else if (reacting) {
        return reactionExit();
    }
    // Tested before the search, so a pill that does not match still takes the receded value under
    // an open folder.
    if (rootRecededByOpen(index) ||
        (rootBeneathClosing(index) && m.closingRing() == KestramondModel::ClosingRing::beneath)) {
        if (m.editArrangeMode()) return 0.1;
        return m.appearance().glassPad ? 0.755 : 0.3;
    }
    if (!isMatch) return 0.25;
    if (m.stickySelection() && !m.stickyIsSatellite()) {
        if (*m.stickySelection() == index) return 1;
        // A selection held as a cancel does not dim the others.
        if (!m.stickyIsCancel()) return 0.78;
    }
    return 1;
}

// Gathers the facts from which rootBodyOwner picks who draws the body; without a model or a valid
// index there are none.
std::optional<RootBodyInput> KestramondContent::rootBodyInput(int index) const {
    if (!model || !scaleInside(index, model->slices().size())) return std::nullopt;
    const KestramondModel& m = *model;
    const SliceConfig& p = m.slices()[static_cast<std::size_t>(index)];
    RootBodyInput in;
    // The exact opposite of the condition under which rootPillOpacity keeps a faceless pill.
    // Change both together, or a hidden seat may still be given a body.
    in.seatEmpty =
        p.isFaceless() && (!layerShowsAlt(p) || isRevealedSeat(p) || m.editArrangeMode());
    in.dragged = m.editDragIndex() == index || m.editDragAltIndex() == index;
    in.altDetached = altDetached(index);
    in.liftedPastHandover = compassLift(index) > 0.08;
    in.bloomTiltedParent = m.bloomIsFolder() && m.satelliteParent() == index;
    // An odd compass seat counts as resting only until its lift begins; from then on it is judged
    // like a moving pill.
    in.restingFixture =
        m.menuKind() == RingKind::compass && scaleOddSlot(p) && compassLift(index) <= 0;
    const std::optional<std::string> tint =
        bodyTintHex(p, flipFrame(p, PillSurface::root).showsAlternate);
    // An empty tint string counts as no tint, and the colour is then not resolved at all.
    in.tinted = tint && !tint->empty();
    in.receded = rootRecededByOpen(index) || rootBeneathClosing(index);
    in.hasBodyColour = in.tinted && bodyColor(p, PillSurface::root).has_value();
    in.beneathFolder = rootBeneathFolder(index);
    const std::optional<FiredPill>& fired = m.firedPill();
    const bool firedHere = fired && fired->surface == PillSurface::root && fired->index == index;
    // A solo fire and the fired pill itself are left out, since their exit follows the reaction
    // and not the ring's closing.
    in.closing = m.emergeKind() == KestramondModel::EmergeKind::close && !m.isPresented() &&
                 !m.soloFire() && !firedHere;
    in.opening =
        m.emergeKind() == KestramondModel::EmergeKind::open && m.isPresented() && !m.emergeLanded();
    in.layerBand = m.editArrangeMode();
    return in;
}

std::optional<SafeguardBadge> KestramondContent::safeguardBadge(const SliceConfig& pill,
                                                                bool reacting) const {
    const ActionType kind = ActionType::from(pill.actionType);
    const bool undoKind = kind == ActionType::hotkey || kind == ActionType::launch ||
                          kind == ActionType::url || kind == ActionType::shell ||
                          kind == ActionType::shortcut || kind == ActionType::notion ||
                          kind == ActionType::file;
    // Only these action kinds can wait for undo, and only when no further steps follow the action:
    // a pill with undoSeconds at 5 and one step in thenSteps does not count as waiting.
    const bool waitsForUndo =
        pill.undoSeconds > 0 && undoKind && (!pill.thenSteps || pill.thenSteps->empty());
    return SafeguardBadge::worn(pill.requireConfirm, pill.hardPress, pill.clickOnly, waitsForUndo,
                                pill.actionType == "submenu", kind == ActionType::focusWindow,
                                reacting);
}

// The disc sits diagonally below and to the right of the body's centre, and offset and radius
// scale together. For a pill size of 60 and a factor of 1 it is 25.2 away on each axis with a
// radius of 11.8; at 0.5 it is 12.6 and 5.9.
KestramondContent::BadgeDisc KestramondContent::safeguardDisc(Point bodyCenter,
                                                              double bodyFactor) const {
    const double pillSize = model ? model->appearance().pillSize : 0;
    const double d = 0.42 * pillSize * bodyFactor;
    return {Point(bodyCenter.x + d, bodyCenter.y + d), 11.8 * bodyFactor};
}

bool KestramondContent::undoBadgeOn(int index) const {
    if (!model || !model->undoActive() || !model->undoTargetApp()) return false;
    const std::optional<FiredPill>& fired = model->firedPill();
    return fired && fired->surface == PillSurface::root && fired->index == index;
}

// Asks for the badge of the face now up, not of the stored pill, so the hole appears only where
// that face wears one. No badge leaves the list of spots empty.
ContextAppBadge::Hole KestramondContent::rootBadgeHoleShape(int index) const {
    ContextAppBadge::Hole hole;
    if (!model || !scaleInside(index, model->slices().size())) return hole;
    const SliceConfig face = guardFace(model->slices()[static_cast<std::size_t>(index)]);
    if (safeguardBadge(face, isReacting(PillSurface::root, index)))
        hole.spots.push_back({20, 0.08 * model->appearance().pillSize});
    return hole;
}

// The body takes the face's hole and mirrors it while the flip has a counter turn.
ContextAppBadge::Hole KestramondContent::rootBodyBadgeHoleShape(int index) const {
    ContextAppBadge::Hole hole = rootBadgeHoleShape(index);
    if (model && scaleInside(index, model->slices().size()))
        hole.mirrored =
            flipFrame(model->slices()[static_cast<std::size_t>(index)], PillSurface::root)
                .counterTurn != 0;
    return hole;
}

platform::ui::View KestramondContent::rootBadgeHole(int index) const {
    return platform::ui::fill(platform::ui::AnyShape(rootBadgeHoleShape(index)),
                              platform::ui::Color::black, platform::drawing::FillRule::evenOdd);
}

// The easing is tied to the arrange flag, so it runs when that mode switches and not on other
// changes of the hole.
platform::ui::View KestramondContent::rootBodyBadgeHole(int index) const {
    const bool arranging = model && model->editArrangeMode();
    return platform::ui::fill(platform::ui::AnyShape(rootBodyBadgeHoleShape(index)),
                              platform::ui::Color::black, platform::drawing::FillRule::evenOdd)
        .animation(platform::ui::Animation::easeOut(0.25), arranging);
}

// All or nothing: the blur has no ramp of its own here and ends as soon as the alarm gives up the
// ring.
double KestramondContent::alarmDefocus() const {
    return model && scaleAlarmTakesRing(*model) ? 7.0 : 0.0;
}

}  // namespace kestramond
