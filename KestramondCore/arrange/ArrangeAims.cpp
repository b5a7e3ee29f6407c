/*
 * Turns one frame's snapshot into a flat list of aims, using nothing but the arguments. aims()
 * walks the root rows and then the folder rows, and the per-row functions choose each target and
 * rule. A preview overrides the seat a row rests on. Dragging normally turns gliding off, but a
 * root pill changing between orbit and shelf glides even then.
 */
#include "KestramondCore/arrange/ArrangeAims.h"

#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

namespace {

using Channel = ArrangeAim::Channel;
using Rule = ArrangeAim::Rule;

// Both aims carry the same id, glide and rule, so a pill's angle and radius change in step.
TravelAim arrangeAimsTravel(const platform::Uuid& id, double angle, double radius, bool glide,
                            Rule rule) {
    return {ArrangeAim{ArrangeSurface::root, id, Channel::angle, angle, glide, rule},
            ArrangeAim{ArrangeSurface::root, id, Channel::radius, radius, glide, rule}};
}

// Guards the indexing in fanMain() and fanParked(); with an empty seat list every seat is out of
// range.
bool arrangeAimsSeatIn(int seat, const std::vector<double>& seats) {
    return seat >= 0 && static_cast<std::size_t>(seat) < seats.size();
}

}  // namespace

TravelAim ArrangeAims::rootMain(const RootAimRow& row, double shelfRadius) {
    // A trade angle replaces only the angle; the radius stays that of the row's own seat.
    if (!row.preview)
        return arrangeAimsTravel(row.id, row.tradeDeg ? *row.tradeDeg : row.seatDeg, row.seatOrbit,
                                 !row.dragged, Rule::rootSeat);
    const double angle = ShelfGeometry::rootAngleDeg(row.preview->row);
    // Heading for the shelf always glides, even in the hand.
    if (row.preview->onShelf)
        return arrangeAimsTravel(row.id, angle, shelfRadius, true, Rule::rootToShelf);
    return arrangeAimsTravel(row.id, angle, row.seatOrbit, !row.dragged, Rule::rootSeat);
}

TravelAim ArrangeAims::rootParked(const RootParkedAlt& alt, double shelfRadius, double orbit) {
    if (!alt.preview)
        return arrangeAimsTravel(alt.id, ShelfGeometry::rootAngleDeg(alt.slot), shelfRadius,
                                 !alt.dragged, Rule::rootAlt);
    const double angle = ShelfGeometry::rootAngleDeg(alt.preview->row);
    // The mirror of rootMain(): the shelf is home for a parked alternative, so here the move onto
    // the orbit is the one that always glides.
    if (alt.preview->onShelf)
        return arrangeAimsTravel(alt.id, angle, shelfRadius, !alt.dragged, Rule::rootAlt);
    return arrangeAimsTravel(alt.id, angle, orbit, true, Rule::rootAltToSeat);
}

std::optional<ArrangeAim> ArrangeAims::fanMain(const FanAimRow& row,
                                               const std::vector<double>& seats) {
    if (row.placed.onShelf) return std::nullopt;
    if (!arrangeAimsSeatIn(row.row, seats)) return std::nullopt;
    // A placement outside the seats falls back to the row's own seat: with five seats, placed row
    // 5 and row 2 give seat 2.
    const int seat = arrangeAimsSeatIn(row.placed.row, seats) ? row.placed.row : row.row;
    return ArrangeAim{ArrangeSurface::satellite,
                      row.id,
                      Channel::angle,
                      seats[static_cast<std::size_t>(seat)],
                      !row.dragged,
                      Rule::fanSeat};
}

std::optional<ArrangeAim> ArrangeAims::fanParked(const FanParkedAlt& alt,
                                                 const std::vector<double>& seats) {
    if (alt.dragged || alt.promoted || !arrangeAimsSeatIn(alt.seat, seats)) return std::nullopt;
    return ArrangeAim{ArrangeSurface::satellite,
                      alt.id,
                      Channel::angle,
                      seats[static_cast<std::size_t>(alt.seat)],
                      true,
                      Rule::fanAlt};
}

std::vector<ArrangeAim> ArrangeAims::aims(const ArrangeAimState& state) {
    std::vector<ArrangeAim> out;
    // An upper bound, as folder rows may yield no aim. Three root rows with one shown parked
    // alternative and four folder rows with one parked reserve 6 + 4 + 2 + 1 = 13.
    std::size_t count = state.root.size() * 2 + state.fan.size();
    if (state.rootAltsShown)
        for (const RootAimRow& row : state.root) count += row.parked ? 2 : 0;
    for (const FanAimRow& row : state.fan) count += row.parked ? 1 : 0;
    out.reserve(count);
    for (const RootAimRow& row : state.root) {
        const TravelAim main = rootMain(row, state.rootShelfRadius);
        out.push_back(main.angle);
        out.push_back(main.radius);
        // The flag hides root alternatives only; parked folder alternatives below do not depend on
        // it.
        if (!state.rootAltsShown || !row.parked) continue;
        const TravelAim parked = rootParked(*row.parked, state.rootShelfRadius, state.orbit);
        out.push_back(parked.angle);
        out.push_back(parked.radius);
    }
    for (const FanAimRow& row : state.fan) {
        if (auto aim = fanMain(row, state.fanSeatAngles)) out.push_back(*aim);
        if (!row.parked) continue;
        if (auto aim = fanParked(*row.parked, state.fanSeatAngles)) out.push_back(*aim);
    }
    return out;
}

}  // namespace kestramond
