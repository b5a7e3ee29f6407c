// The arrange aim capture: the model's arrange state turned into the engine's aim rows. Every
// model property is read through its observed getter when its path runs, so the aim pass that
// tracks this capture runs again exactly when one of them changes.

#include <algorithm>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

using platform::Uuid;

// Empty both when no preview exists and when the preview doesn't name this id. Callers treat the
// two alike and fall back to the item's own seat.
std::optional<SeatPreview> RingCapture::arrangePreviewOf(const KestramondModel& model,
                                                         const Uuid& id) {
    const auto& preview = model.arrangePreview();
    if (!preview) return std::nullopt;
    auto at = preview->find(id);
    if (at == preview->end()) return std::nullopt;
    return SeatPreview{at->second.row, at->second.onShelf};
}

// Like the preview lookup, an empty result covers a missing table as well as an id that isn't in
// it.
std::optional<int> RingCapture::startShiftOf(const KestramondModel& model, const Uuid& id) {
    const auto& ords = model.satStartShiftOrds();
    if (!ords) return std::nullopt;
    auto at = ords->find(id);
    if (at == ords->end()) return std::nullopt;
    return at->second;
}

// Only the first alternative in the box counts. The pointer leads into the pill's own storage, so
// it must not outlive that pill or a change to its box.
const SliceConfig* RingCapture::altOf(const SliceConfig& pill) {
    if (!pill.altActionBox || pill.altActionBox->empty()) return nullptr;
    return &pill.altActionBox->front();
}

std::optional<ArrangeAimState> RingCapture::arrangeAimState(const KestramondModel& model) {
    // Leaving here means the mode flag is the one property read outside arrange mode, so changes
    // to the others don't rerun the pass then.
    if (!model.editArrangeMode()) return std::nullopt;
    ArrangeAimState state;
    state.orbit = KestramondContent::liveOrbit(model);
    const double pill = model.appearance().pillSize;
    const std::vector<SliceConfig>& slices = model.slices();
    const int n = std::max(1, static_cast<int>(slices.size()));
    const std::optional<std::vector<int>>& table = seatTable(model);
    state.root.reserve(slices.size());
    for (int i = 0; i < static_cast<int>(slices.size()); ++i)
        state.root.push_back(rootAimRow(model, i, n, table, state.orbit));

    const std::optional<int>& parent = model.satelliteParent();
    // A parent index outside the pills leaves the fan's angles and rows empty instead of reading
    // past the list.
    if (parent && *parent >= 0 && *parent < static_cast<int>(slices.size())) {
        // The folder's angle always follows the fixed slot table, never the override.
        const double folderAngle = folderDeg(model, *parent);
        // Both branches fill angles for kOpenFanSeats seats, not for the petals present, so a
        // petal can be aimed at a seat that is still free.
        if (fanStyle() == FanStyle::centered) {
            SatelliteGeometry::centeredPetalAngles(kOpenFanSeats, folderAngle, state.fanSeatAngles);
        } else {
            SatelliteGeometry::angles(kOpenFanSeats, folderAngle, 2 * state.orbit, rootChord(),
                                      state.fanSeatAngles);
        }
        const int petals = static_cast<int>(model.satelliteSlices().size());
        state.fan.reserve(static_cast<std::size_t>(petals));
        for (int j = 0; j < petals; ++j) state.fan.push_back(fanAimRow(model, j));
    }
    state.rootShelfRadius = ShelfGeometry::rootShelfRadius(state.orbit, pill);
    // Hidden while a folder is open, and also when only portals are arranged.
    state.rootAltsShown = !model.satelliteParent() && !model.arrangePortalsOnly();
    return state;
}

RootAimRow RingCapture::rootAimRow(const KestramondModel& model, int index, int count,
                                   const std::optional<std::vector<int>>& table, double orbit) {
    // at() throws on an index outside the list, so callers must pass one within it.
    const SliceConfig& s = model.slices().at(static_cast<std::size_t>(index));
    RootAimRow row;
    row.id = s.id;
    // The angle comes from the stored seat, while a preview travels separately in the row. The
    // pill being previewed elsewhere therefore doesn't change seatDeg.
    row.seatDeg = GrammarEngine::pillAngleDeg(index, count, model.pairLayout(), table);
    row.seatOrbit = orbit * model.flipScale();
    (void)model.menuKind();  // a new ring kind re-aims the ring
    row.preview = arrangePreviewOf(model, s.id);
    // The pill a compass trade displaces heads for the dragged pill's seat.
    if (model.arrangePortalsOnly() && model.compassPreviewDisplaced() == index) {
        // If pill 0 is dragged and pill 2 is displaced, row 2 gets the angle of pill 0's seat
        // here, and its own seatDeg stays as it was.
        if (const std::optional<int>& dragged = model.compassPreviewDragged())
            row.tradeDeg = GrammarEngine::pillAngleDeg(*dragged, count, model.pairLayout(), table);
    }
    row.dragged = model.editDragIndex() == index;
    const SliceConfig* alt = altOf(s);
    // An alternative without a slot is linked to its main and has no seat of its own, so it gets
    // no parked entry.
    if (alt && alt->slot) {
        row.parked = RootParkedAlt{alt->id, *alt->slot, arrangePreviewOf(model, alt->id),
                                   model.editDragAltIndex() == index};
    }
    return row;
}

FanAimRow RingCapture::fanAimRow(const KestramondModel& model, int index) {
    const SliceConfig& s = model.satelliteSlices().at(static_cast<std::size_t>(index));
    FanAimRow row;
    row.id = s.id;
    // The drag's preview wins, then the shifted start seat, then the petal's seat from the list.
    // Only a preview can put a petal on the shelf.
    if (const std::optional<SeatPreview> preview = arrangePreviewOf(model, s.id))
        row.placed = *preview;
    else if (const std::optional<int> shifted = startShiftOf(model, s.id))
        row.placed = SeatPreview{*shifted, false};
    else
        row.placed = SeatPreview{fanRowSeat(model, index), false};
    // The list index, which stays put when the petal moves: petal 1 previewed on seat 3 has row 1
    // and placed row 3.
    row.row = index;
    row.dragged = model.editDragSatIndex() == index;
    const SliceConfig* alt = altOf(s);
    if (alt && alt->slot) {
        FanParkedAlt parked;
        parked.id = alt->id;
        // Kept for two uses: its row gives the seat, and its shelf flag decides promoted below.
        const std::optional<SeatPreview> preview = arrangePreviewOf(model, alt->id);
        if (preview) {
            parked.seat = preview->row;
        } else if (const std::optional<int> shifted = startShiftOf(model, alt->id)) {
            parked.seat = *shifted;
        } else {
            // The stored slot applies only when neither the preview nor the shift names this
            // alternative.
            parked.seat = *alt->slot;
        }
        // Index and id must both match, so the flag drops if the row now holds another alternative
        // than the one picked up.
        parked.dragged =
            model.editDragSatAltIndex() == index && model.editDragSatAltID() == alt->id;
        // Previewed onto a fan seat instead of the shelf. With no preview this is false.
        parked.promoted = preview && !preview->onShelf;
        row.parked = parked;
    }
    return row;
}

}  // namespace kestramond
