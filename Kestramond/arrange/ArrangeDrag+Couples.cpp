// A held pill and its row partner drawn as a pair on the root ring (the couple), the partner
// that travels with a carried pill, the folder's split previews, the root pill on a seat, and
// the hover's picture stamp.

#include <algorithm>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

namespace {

// The seat count used for the folder's layout and for the search for a free seat; both must agree
// or a split could name a seat the layout doesn't have.
constexpr int kCouplesFolderSeats = 7;

double couplesPill() {
    return ConfigManager::shared().config().appearance.pillSize;
}

// The view offset that moves screen point `from` onto `to`'s drawn place (y down).
platform::Size couplesResidual(platform::Point drawn, platform::Point computed) {
    // Screen y is negated for the view. Drawn (110, 95) against computed (100, 100) gives (10, 5),
    // and coupleDrawnScreen takes it back with plus x and minus y.
    return {drawn.x - computed.x, -(drawn.y - computed.y)};
}

// Every row's main on its row, every alternative on its shelf, without the dragged pill.
ArrangeDrag::SatSeatMap couplesSplitMap(ArrangeMode& mode, std::vector<SliceConfig> rows,
                                        const platform::Uuid& draggedID) {
    // The rows are settled before the map is made, because each entry's index is then used as its
    // row.
    DualList::normalize(rows, kCouplesFolderSeats, true);
    mode.promoteLoneAlts(rows, kCouplesFolderSeats);
    ArrangeDrag::SatSeatMap out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        out[rows[i].id] = SatSeat{row, false};
        // An alternative without a slot of its own shares its main's row.
        if (const std::optional<SliceConfig> alt = rows[i].altAction())
            out[alt->id] = SatSeat{alt->slot.value_or(row), true};
    }
    // Removed last, so the dragged pill still takes part in the layout and the others get the
    // seats they have with it present.
    out.erase(draggedID);
    return out;
}

}  // namespace

// Keeps the couple in step with the held pill. It starts a couple, passes on a hand move, or
// switches mode or role without a visible jump; `preview` selects which of the two modes is
// wanted.
void ArrangeDrag::driveCouple(const platform::Uuid& partner, bool heldIsMain, int seat,
                              bool preview) {
    using Mode = ArrangeMotion::CoupleMode;
    ArrangeMotion& motion = ArrangeMotion::shared();
    const std::optional<ArrangeMotion::Couple> couple = motion.couple(ArrangeSurface::root);
    // A couple with another partner, or one already landing, can't be carried on, so a new one
    // begins. This call does no more than that; the mode is looked at from the next call on.
    if (!couple || couple->id != partner || couple->mode == Mode::landing) {
        motion.coupleBegin(ArrangeSurface::root, partner, heldIsMain);
        return;
    }
    const Mode wanted = preview ? Mode::preview : Mode::formation;
    if (couple->mode == wanted && couple->heldIsMain == heldIsMain) {
        motion.coupleHandMoved(ArrangeSurface::root);
        return;
    }
    // The residual keeps the partner exactly where it is drawn at the switch.
    platform::Size residual;
    // Must be read before coupleSet, since it comes from the couple's present mode, role and
    // residual.
    const std::optional<platform::Point> drawn = coupleDrawnScreen(seat);
    // Chosen by the new role, while the drawn point above still follows the old one; the residual
    // bridges the two when the role changes.
    const std::optional<platform::Point> base =
        heldIsMain ? arrangeMode().slotScreenPoint(seat)
                   : arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, seat);
    // If a point can't be found, the residual keeps its default and the switch still happens.
    if (drawn && base) {
        if (wanted == Mode::preview) {
            residual = couplesResidual(*drawn, *base);
        } else if (const std::optional<platform::Point> centre =
                       arrangeMode().arrangeSpec(ArrangeSurface::root).centrePoint()) {
            const platform::Size hand = model() ? model()->hand.offset() : platform::Size();
            // Formation places the partner beside the held pill, so the hand offset is added to
            // the seat first, with y turned over.
            const platform::Point held(base->x + hand.width, base->y - hand.height);
            residual = couplesResidual(
                *drawn, ShelfGeometry::partnerSpot(held, heldIsMain, *centre, couplesPill()));
        }
    }
    motion.coupleSet(ArrangeSurface::root, wanted, heldIsMain, residual);
    motion.coupleHandMoved(ArrangeSurface::root);
}

// Gives the partner's place on screen, or nothing without a couple or the needed points. Its base
// and spot must be worked out as in driveCouple, or the residual made there would shift the
// partner at a switch.
std::optional<platform::Point> ArrangeDrag::coupleDrawnScreen(int seat) {
    using Mode = ArrangeMotion::CoupleMode;
    const std::optional<ArrangeMotion::Couple> couple =
        ArrangeMotion::shared().couple(ArrangeSurface::root);
    if (!couple) return std::nullopt;
    const std::optional<platform::Point> base =
        couple->heldIsMain ? arrangeMode().slotScreenPoint(seat)
                           : arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, seat);
    if (!base) return std::nullopt;
    platform::Point p;
    switch (couple->mode) {
        case Mode::formation: {
            const std::optional<platform::Point> centre =
                arrangeMode().arrangeSpec(ArrangeSurface::root).centrePoint();
            if (!centre) return std::nullopt;
            const platform::Size hand = model() ? model()->hand.offset() : platform::Size();
            const platform::Point held(base->x + hand.width, base->y - hand.height);
            p = ShelfGeometry::partnerSpot(held, couple->heldIsMain, *centre, couplesPill());
            break;
        }
        case Mode::preview:
            p = *base;
            break;
        // No place is given while landing; driveCouple starts afresh in that mode before it would
        // ask.
        case Mode::landing:
            return std::nullopt;
    }
    return platform::Point(p.x + couple->residual.width, p.y - couple->residual.height);
}

// Finds who travels with the held pill and how far from the cursor to draw it. The offset is
// relative, so adding it to the cursor gives the partner's spot.
std::optional<ArrangeDrag::GhostPartner> ArrangeDrag::ghostPartner(ArrangeSurface surface,
                                                                   const SliceConfig& held,
                                                                   platform::Point cursor) {
    if (!model()) return std::nullopt;
    const std::optional<platform::Point> centre = arrangeMode().arrangeSpec(surface).centrePoint();
    if (!centre) return std::nullopt;
    std::optional<SliceConfig> partner;
    bool heldIsMain = true;
    // An alternative without its own slot rides with its main; one that has a slot stays behind on
    // its seat.
    if (const std::optional<SliceConfig> alt = held.altAction(); alt && !alt->slot) {
        partner = alt;
    } else {
        const std::vector<SliceConfig>& rows = surface == ArrangeSurface::root
                                                   ? model()->slices.peek()
                                                   : model()->satelliteSlices.peek();
        // The held pill may itself be an alternative, so the surface's rows are searched for the
        // main that carries it.
        const auto found = std::find_if(rows.begin(), rows.end(), [&held](const SliceConfig& row) {
            const std::optional<SliceConfig> alt = row.altAction();
            return alt && alt->id == held.id;
        });
        // The search matched only rows with an alternative, so it can be dereferenced here. With a
        // slot of its own it is carried alone.
        if (found == rows.end() || found->altAction()->slot) return std::nullopt;
        partner = *found;
        heldIsMain = false;
    }
    // The partner is drawn as a single pill; a main found by the search would otherwise still
    // carry the held one as its alternative.
    partner->setAltItem(std::nullopt);
    const platform::Point spot =
        ShelfGeometry::partnerSpot(cursor, heldIsMain, *centre, couplesPill());
    return GhostPartner{*partner, spot - cursor};
}

// Tries the split on a copy of the petals and returns the resulting seats, leaving the model
// untouched. An empty map means there is no split to show.
ArrangeDrag::SatSeatMap ArrangeDrag::satStartSplitSeats(const platform::Uuid& draggedID,
                                                        bool takeAlt) {
    if (!model()) return {};
    std::vector<SliceConfig> rows = model()->satelliteSlices.peek();
    if (!satSplitToStart(rows, draggedID, takeAlt)) return {};
    return couplesSplitMap(arrangeMode(), std::move(rows), draggedID);
}

ArrangeDrag::SatSeatMap ArrangeDrag::satEndSplitSeats(const platform::Uuid& draggedID) {
    if (!model()) return {};
    std::vector<SliceConfig> rows = model()->satelliteSlices.peek();
    const std::optional<int> seat = satRow(draggedID, rows, kCouplesFolderSeats);
    if (!seat) return {};
    const std::vector<int> table = DualList::slotTable(rows, kCouplesFolderSeats);
    int free = -1;
    // Takes the lowest seat missing from the table: with 0, 1 and 3 in use it is 2. A full folder
    // leaves −1, and no split is shown.
    for (int s = 0; s < kCouplesFolderSeats && free < 0; ++s)
        if (std::find(table.begin(), table.end(), s) == table.end()) free = s;
    if (free < 0) return {};
    if (!satSplitToEnd(rows, kCouplesFolderSeats, *seat, free)) return {};
    return couplesSplitMap(arrangeMode(), std::move(rows), draggedID);
}

// A faceless pill that only carries an alternative is skipped; a pill without a slot stands on
// seat −1.
std::optional<SliceConfig> ArrangeDrag::rootRowSlice(int atSlot) const {
    if (!model()) return std::nullopt;
    for (const SliceConfig& row : model()->slices.peek()) {
        if (row.slot.value_or(-1) != atSlot) continue;
        // Skipping goes on with the search, so a later pill on the same seat can still be
        // returned.
        if (row.isFaceless() && row.altAction()) continue;
        return row;
    }
    return std::nullopt;
}

// Each stamp replaces the one before, so only the latest writer's tag is kept.
void ArrangeDrag::stampPicture(const std::string& tag) {
    dragState_.lastPictureWriter = tag;
}

}  // namespace kestramond
