// How one pill reacts when it is fired, armed or held through the undo window: the charge shake
// and reach of an armed pill, the lead-out that throws a fired pill along its spoke, the spoke
// itself, and whether a fired root pill shows its solo face.

#include <cmath>

#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/layout/ArmCharge.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Size;

bool reactionsFired(const KestramondModel& m, PillSurface surface, int index) {
    const std::optional<FiredPill>& fired = m.firedPill();
    return fired && fired->surface == surface && fired->index == index;
}

}  // namespace

// The fired pill reacts until its pulse reaches 1, and for longer while the undo window is open.
bool KestramondContent::isReacting(PillSurface surface, int index) const {
    return model && reactionsFired(*model, surface, index) &&
           (model->firePulse() < 1 || model->undoActive());
}

double KestramondContent::undoHeldBase(int index, PillSurface surface, double base) const {
    if (model && model->undoActive() && reactionsFired(*model, surface, index)) return 1;
    return base;
}

double KestramondContent::rootPillT(int index) const {
    return model ? rootPillTAt(*model, index, emergeNow()) : emergeNow();
}

// A fired root pill ignores the clock in two cases: it is held at 1 through the undo window, and
// also while it reacts as a ring that is no longer presented closes, so it stays full while the
// other pills follow the clock.
double KestramondContent::rootPillTAt(const KestramondModel& m, int index, double clock) {
    const bool fired = reactionsFired(m, PillSurface::root, index);
    if (fired && m.undoActive()) return 1;
    const bool reacting = fired && m.firePulse() < 1;
    if (reacting && m.emergeKind() == KestramondModel::EmergeKind::close && !m.isPresented())
        return 1;
    return clock;
}

// Origin and rest both begin at the frame's centre. A root pill only replaces the rest point. A
// petal starts from the folder's pill, taking the closing folder when none is open, and rests at
// its open seat, else at its seat in the closing bloom, else at that bloom's centre.
std::optional<KestramondContent::Spoke> KestramondContent::pillSpoke(PillSurface surface,
                                                                     int index) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const double h = RingCapture::modelFrameCenter(m);
    Spoke spoke{Point(h, h), Point(h, h)};
    if (surface == PillSurface::root) {
        spoke.rest = pillCenter(index);
        return spoke;
    }
    const std::optional<int> folder =
        m.satelliteParent() ? m.satelliteParent() : m.satCloseParent();
    if (folder && *folder >= 0 && static_cast<std::size_t>(*folder) < m.slices().size())
        spoke.origin = pillCenter(*folder);
    if (const std::optional<Point> open = satPetalCenter(index)) {
        spoke.rest = *open;
        return spoke;
    }
    const BloomGeom closing = satCloseBloom();
    const int seat = satCloseRowSeat(index);
    spoke.rest = seat >= 0 && static_cast<std::size_t>(seat) < closing.petalCenters.size()
                     ? closing.petalCenters[static_cast<std::size_t>(seat)]
                     : closing.center;
    return spoke;
}

Size KestramondContent::armChargeOffset(PillSurface surface, int index) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const ArmCharge::Sample& charge = m.armCharge();
    if (charge.tension <= 0 || m.stickySelection() != index) return {};
    if (m.stickyIsSatellite() != (surface == PillSurface::satellite) || m.stickyIsCancel())
        return {};
    const std::optional<Spoke> spoke = pillSpoke(surface, index);
    if (!spoke) return {};
    const double dx = spoke->rest.x - spoke->origin.x;
    const double dy = spoke->rest.y - spoke->origin.y;
    // Compares the squared length with 1: on so short a spoke the direction means too little to
    // push along.
    if (dx * dx + dy * dy <= 1) return {};
    return ArmCharge::offset(charge, std::atan2(dy, dx));
}

Size KestramondContent::leadOutOffset(PillSurface surface, int index) const {
    if (!model || !isReacting(surface, index)) return {};
    const KestramondModel& m = *model;
    const std::optional<Spoke> spoke = pillSpoke(surface, index);
    if (!spoke) return {};
    const Point origin = spoke->origin;
    const Point rest = spoke->rest;
    const double len = std::hypot(rest.x - origin.x, rest.y - origin.y);
    if (len <= 1) return {};
    double angle = std::atan2(rest.y - origin.y, rest.x - origin.x);
    // With a pill size of 50 and a spoke of 100, reach is 100 + 25 + 6 + 8 = 139. An aim 120 away
    // turns the throw towards it and gives 120; one 200 away stays capped at 139. An aim 60 away
    // keeps the spoke's angle and gives 100, the rest point itself, so the offset is zero.
    double reach = len + m.appearance().pillSize / 2 + 6 + 8;
    if (const std::optional<Point>& aim = m.firedAim()) {
        const double aimDist = std::hypot(aim->x - origin.x, aim->y - origin.y);
        if (aimDist > 4) {
            if (len <= aimDist) angle = std::atan2(aim->y - origin.y, aim->x - origin.x);
            reach = std::min(std::max(len, aimDist), reach);
        }
    }
    const Point target(origin.x + std::cos(angle) * reach, origin.y + std::sin(angle) * reach);
    // The offset runs from the rest point, not from the origin, and fireInPlace holds it at zero.
    const double k = m.fireInPlace() ? 0.0 : PillReaction::pullOut(m.firePulse());
    return Size((target.x - rest.x) * k, (target.y - rest.y) * k);
}

// Does not look at the pulse, unlike isReacting: the solo face lasts as long as soloFire and the
// fired record do.
bool KestramondContent::soloFiredFace(int index) const {
    return model && model->soloFire() && reactionsFired(*model, PillSurface::root, index);
}

}  // namespace kestramond
