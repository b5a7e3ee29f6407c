// Which seats something is drawn on in arrange mode, the empty boxes of the others, the boxes
// the ring draws itself outside the bands, the held-petal tests and the pill on the shelf.

#include <algorithm>
#include <cstdio>

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/EmptyBoxChrome.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;

namespace {

bool arrangeSeatsHasContent(const SliceConfig& pill) {
    return !pill.isFaceless();
}

}  // namespace

// Collects the seats that already show something, main and shelf numbers apart. The drop targets
// go in first, then each row adds its own seat and its alternative's. A pill that is held,
// settling or landing is left out here. arrangeEmptySeats takes the complement, so a seat missing
// from the result gets an empty box.
KestramondContent::DrawnSeats KestramondContent::drawnSeats(ArrangeSurface surface) const {
    DrawnSeats out;
    if (!model) return out;
    const KestramondModel& m = *model;
    const bool sat = surface == ArrangeSurface::satellite;
    const std::vector<SliceConfig>& rows = sat ? m.satelliteSlices() : m.slices();
    (void)m.editDragPreviewTick();  // every preview change re-counts the seats
    const bool active = sat == m.satelliteParent().has_value();
    if (active) {
        // A targeted seat counts as drawn so that no empty box appears under its landing marker. A
        // slice target fills both the seat and its shelf.
        if (const auto n = m.arrangeInnerTarget()) out.mains.insert(*n);
        if (const auto n = m.arrangeOuterTarget()) out.alts.insert(*n);
        if (const auto n = m.arrangeSliceTarget()) {
            out.mains.insert(*n);
            out.alts.insert(*n);
        }
    }
    // True when nothing is dragged on this surface. The settling and landing tests below apply
    // only then; during a drag such pills count again.
    const bool idle = sat ? !m.editDragSatIndex() && !m.editDragSatAltIndex()
                          : !m.editDragIndex() && !m.editDragAltIndex();
    const std::vector<int>* satTable = sat ? &RingMetrics::satSeatTable(rows) : nullptr;
    const std::optional<std::vector<int>>& rootTable = RingCapture::seatTable(m);
    const auto& preview = m.arrangePreview();
    const auto& shift = m.satStartShiftOrds();
    const bool arranging = m.editArrangeMode();
    const std::optional<ArrangeMotion::Couple> couple = ArrangeMotion::shared().couple(surface);
    const auto landing = [&couple](const platform::Uuid& id) {
        return couple && couple->mode == ArrangeMotion::CoupleMode::landing && couple->id == id;
    };
    const ArrangeMotion& motion = ArrangeMotion::shared();

    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const SliceConfig& pill = rows[static_cast<std::size_t>(i)];
        const auto at = static_cast<std::size_t>(i);
        // The row's main seat, refined in steps: the row index, then the seat table, then the
        // preview or, for a folder, the start shift. With a table of {0, 1, 4}, row 2 starts at
        // seat 4, and a preview that puts it at main seat 5 makes it 5.
        int v = i;
        if (sat) {
            if (at < satTable->size()) v = (*satTable)[at];
        } else if (rootTable && at < rootTable->size()) {
            v = (*rootTable)[at];
        }
        // The default-made iterator only stands in when there is no preview; the test below checks
        // the preview first, so it is not compared.
        const auto previewed = preview ? preview->find(pill.id) : decltype(preview->end()){};
        if (preview && previewed != preview->end()) {
            // A preview on the shelf leaves the main seat as the table gave it; the shelf number
            // is fetched further down. A row found in the preview also skips the start shift, so
            // the two are not mixed.
            if (!previewed->second.onShelf) v = previewed->second.row;
        } else if (sat && shift) {
            if (auto s = shift->find(pill.id); s != shift->end()) v = s->second;
        }

        const bool mainHeld = sat ? (m.editDragSatIndex() == i || m.editDragSatID() == pill.id)
                                  : m.editDragIndex() == i;
        const std::optional<SliceConfig> alt = pill.altAction();
        const bool altHeld =
            alt && (sat ? m.editDragSatAltID() == alt->id : m.editDragAltIndex() == i);
        // An alternative without a slot of its own sits at its host's seat. While it is held the
        // host is not counted either.
        const bool coupled = altHeld && !alt->slot;

        bool shows = arrangeSeatsHasContent(pill);
        if (sat) {
            shows = shows || showAltPetal(pill);
        } else if (!shows) {
            // Outside arrange mode a faceless root pill counts when the layer shows its
            // alternative in its place, except while that same pill is the revealed one.
            const bool revealed = !arranging && !m.satelliteParent() && m.revealedPillID() &&
                                  *m.revealedPillID() == pill.id;
            shows = layerShowsAlt(pill) && !arranging && !revealed;
        }
        const bool mainCounts =
            !mainHeld && !coupled && shows &&
            (!idle || (!motion.isSettling(surface, pill.id) && !landing(pill.id)));
        if (mainCounts) {
            // A preview may have moved the main pill to the shelf, in which case it fills a shelf
            // seat. Otherwise the seat worked out above is used.
            const auto seat = arrangePreviewSeat(surface, pill.id, false);
            if (seat && seat->second)
                out.alts.insert(seat->first);
            else
                out.mains.insert(v);
        }

        // The alternative is left out while it is held itself, and also when it has no slot of its
        // own and its host is held.
        if (alt && !altHeld && !(!alt->slot && mainHeld) &&
            (!idle || (!motion.isSettling(surface, alt->id) && !landing(alt->id)))) {
            // Without a preview the alternative stands on the shelf at its own slot, or at its
            // host's seat if it has none: with the host at 2, slot 5 gives 5 and no slot gives 2.
            // A preview may instead place it on a main seat.
            const auto seat = arrangePreviewSeat(surface, alt->id, false);
            if (!seat)
                out.alts.insert(alt->slot ? *alt->slot : v);
            else if (seat->second)
                out.alts.insert(seat->first);
            else
                out.mains.insert(seat->first);
        }
    }
    return out;
}

// Main seats come first, then shelves, each in rising order. Passing seats already counted saves a
// second run of drawnSeats. A folder has 7 seats and the root 8, so a root with mains 0 to 4 drawn
// yields main boxes 5, 6 and 7.
std::vector<KestramondContent::EmptySeat> KestramondContent::arrangeEmptySeats(
    ArrangeSurface surface, const std::optional<DrawnSeats>& drawn) const {
    std::vector<EmptySeat> out;
    if (!model) return out;
    const DrawnSeats seats = drawn ? *drawn : drawnSeats(surface);
    const bool sat = surface == ArrangeSurface::satellite;
    const int n = sat ? 7 : 8;
    for (int s = 0; s < n; ++s)
        if (!seats.mains.contains(s)) out.push_back({s, false});
    // The root offers no empty shelf boxes while a folder is open or when only portals are
    // arranged; its main boxes remain.
    if (!sat && (model->satelliteParent() || model->arrangePortalsOnly())) return out;
    for (int s = 0; s < n; ++s)
        if (!seats.alts.contains(s)) out.push_back({s, true});
    return out;
}

// Moves a box in a straight line from its main seat (fraction 0) to its shelf (fraction 1):
// between x 100 and 140, a fraction of 0.25 gives 110. The root takes the smaller of the two
// reveal values while no folder is open, so whichever lags holds the box back; with a folder open
// only rootOut counts.
Point KestramondContent::emptyBoxSlid(ArrangeSurface surface, int seat) const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const Point main = arrangeSeatPoint(surface, seat, false);
    const Point shelf = arrangeShelfPoint(surface, seat);
    double f = 0;
    if (surface == ArrangeSurface::satellite)
        f = m.altReveal.t();
    else
        f = m.satelliteParent() ? m.altReveal.rootOut()
                                : std::min(m.altReveal.t(), m.altReveal.rootOut());
    return {main.x + (shelf.x - main.x) * f, main.y + (shelf.y - main.y) * f};
}

// Gives an empty box the same id on each call, so its marks can be matched between frames. The
// seat fills the last twelve digits and the shelf adds 100: main seat 3 ends in 003, shelf seat 3
// in 103. The two ranges stay apart while seats are below 100.
platform::Uuid KestramondContent::seatKey(int seat, bool shelf) {
    char text[48];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", seat + (shelf ? 100 : 0));
    if (const std::optional<platform::Uuid> key = platform::Uuid::parse(text)) return *key;
    return platform::Uuid::random();
}

// Returns before building anything when frame marks are off. The mark's name joins surface and
// kind, as in "root.shelfBox". The ring reads "ghost" under a seat table override and "live"
// otherwise, with a suffix for a root whose folder is open.
void KestramondContent::recordEmptyBox(ArrangeSurface surface, int seat, bool onShelf) const {
    if (!Probes::frameMarksOn() || !model) return;
    const bool root = surface == ArrangeSurface::root;
    FrameMark mark;
    mark.kind = FrameMark::Kind::box;
    mark.id = seatKey(seat, onShelf);
    mark.seat = seat;
    mark.onShelf = onShelf;
    mark.point = arrangeSeatPoint(surface, seat, onShelf);
    mark.who = std::string(root ? "root." : "folder.") + (onShelf ? "shelfBox" : "mainBox");
    mark.ring = model->seatTableOverride ? "ghost" : "live";
    if (root && model->satelliteParent()) mark.ring += "\u00B7receded";
    Probes::frameMark(std::move(mark));
}

// Two cases draw boxes: a held pill while only portals are arranged, and free seats outside
// arrange mode. Full arrange mode gets an empty stack here. The folder surface gets no boxes at
// all.
ui::View KestramondContent::ringEmptyBoxes(ArrangeSurface surface) const {
    if (!model || surface != ArrangeSurface::root) return {};
    const KestramondModel& m = *model;
    const AppearanceConfig look = m.appearance();
    const double blur = m.emergence.gooBlur();
    std::vector<ui::View> boxes;
    const auto box = [&](int seat, double side, double radius) {
        const GooSilhouette::Edge edge = GooSilhouette::edge(radius, side, blur);
        const ui::RoundedRectangle shape{edge.radius, ui::Corners::continuous, edge.inset};
        const Point at = ghostSlotCenter(seat, 1);
        boxes.push_back(ui::View(EmptyBoxChrome<ui::RoundedRectangle>{shape, side, false})
                            .position(at.x, at.y)
                            .id(seat));
    };
    const std::vector<SliceConfig>& rows = m.slices();
    if (m.arrangePortalsOnly()) {
        const std::optional<int> held = m.editDragIndex();
        if (held && *held >= 0 && *held < static_cast<int>(rows.size())) {
            const std::optional<int>& slot = rows[static_cast<std::size_t>(*held)].slot;
            // Only a held pill whose slot is odd opens boxes, and only on odd seats. The taken
            // list includes the held pill itself, so its own seat gets no box: with slots 1 and 3
            // in use, boxes appear at 5 and 7.
            if (slot && *slot % 2 == 1) {
                std::vector<bool> taken(8, false);
                for (const SliceConfig& pill : rows)
                    if (pill.slot && *pill.slot >= 0 && *pill.slot < 8)
                        taken[static_cast<std::size_t>(*pill.slot)] = true;
                for (const int seat : {1, 3, 5, 7})
                    if (!taken[static_cast<std::size_t>(seat)])
                        box(seat, 0.6 * look.pillSize, 0.3 * look.pillSize);
            }
        }
    } else if (!m.editArrangeMode()) {
        // Boxes go on the seats missing from the captured table, so {0, 1, 2, 3, 5} leaves 4, 6
        // and 7. Without a table none are drawn.
        if (const std::optional<std::vector<int>>& table = RingCapture::seatTable(m)) {
            for (int seat = 0; seat < 8; ++seat)
                if (std::find(table->begin(), table->end(), seat) == table->end())
                    box(seat, look.pillSize, look.pillCornerRadius);
        }
    }
    const double side = canvasSide();
    return ui::ZStack(std::move(boxes)).frame(side, side).tag("ringEmptyBoxes");
}

bool KestramondContent::satPetalHeld(int index) const {
    if (!model) return false;
    return model->editDragSatIndex() == index || model->editDragSatAltIndex() == index ||
           satPetalHeldAsAlt(index);
}

// Compares ids, not indices: true when the row itself carries the id of the held alternative.
// satPetalHeld adds this test because its two index tests alone would miss such a row.
bool KestramondContent::satPetalHeldAsAlt(int index) const {
    if (!model) return false;
    const std::vector<SliceConfig>& rows = model->satelliteSlices();
    const std::optional<platform::Uuid>& held = model->editDragSatAltID();
    if (index < 0 || index >= static_cast<int>(rows.size()) || !held) return false;
    return rows[static_cast<std::size_t>(index)].id == *held;
}

bool KestramondContent::altDetached(int index) const {
    if (!model || index < 0 || index >= static_cast<int>(model->slices().size())) return false;
    return model->slices()[static_cast<std::size_t>(index)].isAltSubstituted;
}

ui::View KestramondContent::shelfPill(const SliceConfig& pill) const {
    if (!model) return {};
    const AppearanceConfig look = model->appearance();
    const std::optional<std::string> hex = PillPaint::hex(pill, false);
    // A missing or empty paint gives a black tint, so pillTintColor is only asked with some text
    // to read.
    const platform::drawing::Color tint =
        hex && !hex->empty() ? ContrastColor::pillTintColor(*hex) : platform::drawing::Color::black;
    const GooEdge edge{silhouetteRadius(pill, PillSurface::root), model->emergence.gooBlur(), 1};
    // A silent dial dims only the face to 0.3; the tinted body behind it keeps its full strength.
    return ui::ZStack({ui::fill(edge, tint),
                       faceContent(pill, false).opacity(dialIsSilent(pill) ? 0.3 : 1)})
        .frame(look.pillSize, look.pillSize)
        .tag("shelfPill");
}

}  // namespace kestramond
