// Arrange mode's link marks from the model: the blue mark joining a row's main to its
// alternative, and the grey marks pairing a main with the parked alternative on its shelf seat.
// The marks follow the drag's preview, so they move before anything is stored.

#include <map>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/LinkMarks.h"

namespace kestramond {

namespace {

using platform::Uuid;

// Entry `index` of the table, or the index itself beyond it or without one.
int marksTableSeat(const std::optional<std::vector<int>>& table, int index) {
    // With the table {2, 0, 1}, index 0 gives seat 2, and index 5 lies beyond the table and gives
    // 5.
    if (table && index >= 0 && static_cast<std::size_t>(index) < table->size())
        return (*table)[static_cast<std::size_t>(index)];
    return index;
}

}  // namespace

// Works out where one row's mark sits, whether it moves with the row and whether it is drawn. The
// index must lie within the surface's list, as at() throws otherwise.
RingCapture::BlueMark RingCapture::blueMark(const KestramondModel& model, ArrangeSurface surface,
                                            int index) {
    const bool root = surface == ArrangeSurface::root;
    const SliceConfig& s =
        (root ? model.slices() : model.satelliteSlices()).at(static_cast<std::size_t>(index));
    const SliceConfig* a = altOf(s);
    const std::optional<std::vector<int>>& table = seatTable(model);

    BlueMark mark;
    // An alternative with no slot is linked to its main; one with a slot is parked on a seat of
    // its own.
    mark.rowIsLinked = a && !a->slot;
    mark.isHeldRow =
        root ? (model.editDragIndex() == index || model.editDragAltIndex() == index)
             : (model.editDragSatIndex() == index || model.editDragSatAltIndex() == index);
    // The drop targets count on the surface being arranged only.
    std::optional<int> inner;
    std::optional<int> outer;
    // An open folder means the fan is being arranged, otherwise the ring. The test holds for the
    // ring with no folder open and for the fan with one open; in the other two cases both targets
    // stay empty.
    if (model.satelliteParent().has_value() != root) {
        inner = model.arrangeInnerTarget();
        outer = model.arrangeOuterTarget();
    }
    mark.rowSeat = root ? marksTableSeat(table, index) : index;
    // An empty target never equals a seat, so without targets this is false.
    const bool targeted = inner == mark.rowSeat || outer == mark.rowSeat;
    if (mark.isHeldRow) {
        const std::optional<KestramondModel::SatSeat>& held = model.satPreviewHeldSeat();
        // The held item has come back to its own row's seat, so main and alternative trade sides
        // there.
        mark.sidesSwap = held && held->row == mark.rowSeat;
    }
    // The held row's mark rides along unless the sides swap. Any other linked row's mark rides
    // only while that row has no preview and isn't a drop target.
    const std::optional<SeatPreview> preview = arrangePreviewOf(model, s.id);
    if (mark.isHeldRow)
        mark.rides = mark.rowIsLinked && !mark.sidesSwap;
    else
        mark.rides = !preview && mark.rowIsLinked && !targeted;
    // The alternative's id identifies the mark, and a row without one uses its main's id.
    mark.key = a ? a->id : s.id;

    // On the fan the dragged alternative is known by id, on the ring by its row index, so the
    // ring's id is set only for the row that matches.
    std::optional<Uuid> heldAlt;
    if (!root)
        heldAlt = model.editDragSatAltID();
    else if (a && model.editDragAltIndex() == index)
        heldAlt = a->id;
    if (!a) {
        mark.ord = index;
    } else if (a->slot && a->id != heldAlt) {
        // A parked alternative's mark sits at the alternative's seat.
        const std::optional<SeatPreview> altPreview = arrangePreviewOf(model, a->id);
        std::optional<int> shifted;
        if (!altPreview && !root) shifted = startShiftOf(model, a->id);
        // Preview first, then the shifted start seat, then the stored slot. The shift is looked up
        // for the fan only, so a ring alternative goes straight from preview to slot.
        mark.ord = altPreview ? altPreview->row : shifted ? *shifted : *a->slot;
    } else if (preview) {
        mark.ord = preview->row;
    } else if (root) {
        // Reached when the main has no preview and the alternative is absent from the parked case
        // above, meaning linked or being dragged.
        mark.ord = marksTableSeat(table, index);
    } else if (const std::optional<int> shifted = startShiftOf(model, s.id)) {
        mark.ord = *shifted;
    } else {
        mark.ord = fanRowSeat(model, index);
    }

    // A linked row is drawn if its main has a face, and a linked faceless row on the fan is not.
    // Unlinked rows, and linked faceless rows on the ring, are drawn only on the ring and only
    // without a seat table.
    if (mark.rowIsLinked && !(root && s.isFaceless()))
        mark.drawn = !s.isFaceless();
    else
        mark.drawn = root && !table;
    return mark;
}

std::vector<RingCapture::RootGreyMark> RingCapture::rootGreyMarks(const KestramondModel& model) {
    const std::vector<SliceConfig>& slices = model.slices();
    const int count = static_cast<int>(slices.size());
    const auto inSlices = [count](std::optional<int> i) { return i && *i >= 0 && *i < count; };

    // The index is checked against the list first, so an index that no longer fits simply leaves
    // no held alternative.
    std::optional<Uuid> heldAlt;
    if (const std::optional<int>& at = model.editDragAltIndex(); inSlices(at)) {
        if (const SliceConfig* alt = altOf(slices[static_cast<std::size_t>(*at)]))
            heldAlt = alt->id;
    }

    // Maps a ring seat to the main shown on it. Without a seat table it stays empty, and then no
    // pair is found below.
    std::map<int, Uuid> mainAt;
    if (const std::optional<std::vector<int>>& table = seatTable(model)) {
        const std::optional<int>& dragged = model.editDragIndex();
        const auto visit = [&](int v) {
            // A dragged index outside the pills (or the table) maps nothing.
            if (v < 0 || v >= count || static_cast<std::size_t>(v) >= table->size()) return;
            const SliceConfig& s = slices[static_cast<std::size_t>(v)];
            if (s.isFaceless()) return;
            if (const std::optional<SeatPreview> preview = arrangePreviewOf(model, s.id)) {
                // A main previewed on the shelf leaves the map altogether, so its old seat pairs
                // with nothing unless another main takes it.
                if (!preview->onShelf) mainAt[preview->row] = s.id;
                return;
            }
            mainAt[(*table)[static_cast<std::size_t>(v)]] = s.id;
        };
        // The dragged main comes last, so it takes any seat it shares.
        for (int v = 0; v < count; ++v)
            if (v != dragged) visit(v);
        // An empty dragged index differs from every v, so the loop above has then visited all
        // mains already.
        if (dragged) visit(*dragged);
    }

    std::vector<RootGreyMark> out;
    for (const SliceConfig& s : slices) {
        const SliceConfig* a = altOf(s);
        if (!a || !a->slot) continue;
        const std::optional<SeatPreview> preview = arrangePreviewOf(model, a->id);
        if (preview && !preview->onShelf) continue;  // previewed onto a seat of the ring
        int seat = preview ? preview->row : *a->slot;
        // The held seat overrides the preview or slot for the dragged alternative, but only when
        // it lies on the shelf.
        if (a->id == heldAlt) {
            const std::optional<KestramondModel::SatSeat>& held = model.satPreviewHeldSeat();
            if (held && held->onShelf) seat = held->row;
        }
        // Ring and shelf seats share their numbers: an alternative on shelf seat 2 pairs with the
        // main on ring seat 2, even if that main belongs to another row. A seat without a main
        // gives no mark.
        if (auto main = mainAt.find(seat); main != mainAt.end())
            out.push_back({LinkMarks::pairID(main->second, a->id), seat});
    }
    return out;
}

// Sorts the fan's items by seat into mains, parked items and linked couples, then lets LinkMarks
// pair them. Each map holds one id per seat, so a later row replaces an earlier one that claims
// the same seat.
std::vector<RingCapture::FanGreyMark> RingCapture::fanGreyMarks(const KestramondModel& model) {
    const std::vector<SliceConfig>& list = model.satelliteSlices();
    const std::vector<int> own = RingMetrics::satSeatTable(list);
    std::map<int, Uuid> mains;
    std::map<int, Uuid> parked;
    std::map<int, Uuid> couples;
    const std::optional<Uuid>& draggedMain = model.editDragSatID();
    const std::optional<Uuid>& draggedAlt = model.editDragSatAltID();

    for (std::size_t i = 0; i < list.size(); ++i) {
        const SliceConfig& s = list[i];
        const SliceConfig* a = altOf(s);
        const std::optional<SeatPreview> preview = arrangePreviewOf(model, s.id);
        const std::optional<int> shifted = startShiftOf(model, s.id);
        const int ownSeat = i < own.size() ? own[i] : static_cast<int>(i);
        // Where the main shows now, taken from the preview, the shift or its own seat in that
        // order.
        const int current = preview ? preview->row : shifted ? *shifted : ownSeat;
        const bool parkedAlt = a && a->slot;

        // A linked alternative has no seat of its own, so its couple is entered at the main's
        // seat. This follows the dragged main to the held seat.
        int coupleSeat = current;
        if (s.id == draggedMain) {
            const std::optional<KestramondModel::SatSeat>& held = model.satPreviewHeldSeat();
            if (!held) {
                mains[current] = s.id;
            } else if (!held->onShelf) {
                coupleSeat = held->row;
                mains[held->row] = s.id;
            } else {
                coupleSeat = held->row;
                // Held over the shelf at its current seat, a main without a parked alternative
                // still counts as a main. Over another shelf seat, or with an alternative already
                // parked, it counts as parked: from seat 1 to shelf seat 3 it is entered as parked
                // on 3.
                if (held->row != current || parkedAlt)
                    parked[held->row] = s.id;
                else
                    mains[held->row] = s.id;
            }
        } else if (!s.isFaceless()) {
            // A faceless main enters no map, yet its alternative is still handled below.
            if (preview)
                (preview->onShelf ? parked : mains)[preview->row] = s.id;
            else
                mains[shifted ? *shifted : ownSeat] = s.id;
        }

        if (!a) continue;
        if (!a->slot) {
            couples[coupleSeat] = a->id;
            continue;
        }
        const std::optional<SeatPreview> altPreview = arrangePreviewOf(model, a->id);
        // The held seat decides for the dragged alternative; any other one follows its preview.
        // Both cases finish the row here, so the fallbacks below can't enter the alternative a
        // second time.
        if (a->id == draggedAlt) {
            const std::optional<KestramondModel::SatSeat>& held = model.satPreviewHeldSeat();
            if (held) {
                (held->onShelf ? parked : mains)[held->row] = a->id;
                continue;
            }
        } else if (altPreview) {
            (altPreview->onShelf ? parked : mains)[altPreview->row] = a->id;
            continue;
        }
        // Without a held seat the dragged alternative stays where its preview puts it.
        if (a->id == draggedAlt && altPreview) {
            parked[altPreview->row] = a->id;
        } else if (const std::optional<int> altShifted = startShiftOf(model, a->id)) {
            // Reached with no preview; the shifted start seat goes before the stored slot.
            parked[*altShifted] = a->id;
        } else {
            parked[*a->slot] = a->id;
        }
    }

    std::vector<FanGreyMark> out;
    // Linked entries are dropped, as linked rows get their mark from blueMark; the rest become
    // grey marks.
    for (const LinkMarks::SeatMark& mark : LinkMarks::seatMarks(mains, parked, couples))
        if (!mark.linked) out.push_back({mark.ord, mark.id});
    return out;
}

}  // namespace kestramond
