// The one way a pill from outside the ring lands while arranging (a library item, a draft, a
// copy): the release point measured against the ring or the open folder picks one landing, the
// engine says whether the arrival is allowed, and the result is written and shown. Also the root
// pill drawn under a point.

#include <cmath>
#include <cstdio>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Hold time of the refusal toasts. Not every refusal shows one: an occupied shelf slot, a full
// folder and a missed drop are only logged.
constexpr double kPlaceRefusalHold = 1.4;
constexpr const char* kPlaceNoSpot = "No free spot on that ring";
constexpr const char* kPlaceTaken = "That spot is taken";

double placePill() {
    return ConfigManager::shared().config().appearance.pillSize;
}

}  // namespace

// Hit test against the drawn rows: the first row in order whose centre is close enough wins, even
// if a later one is closer. The radius is half a pill plus 6, so 36 for a pill size of 60, edge
// included. Faceless rows cannot be hit, and without a panel or ring frame the answer is none.
std::optional<int> ArrangeDrag::pillUnder(platform::Point screenPoint) const {
    if (!model()) return std::nullopt;
    const double r = placePill() * 0.5 + 6;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].isFaceless()) continue;
        if (!panel() || !ringGeometry().ringFrame()) continue;
        const std::optional<platform::Point> c =
            ringGeometry().pillScreenPoint(static_cast<int>(i));
        if (!c) continue;
        const double dx = c->x - screenPoint.x, dy = c->y - screenPoint.y;
        if (dx * dx + dy * dy <= r * r) return static_cast<int>(i);
    }
    return std::nullopt;
}

// Tries the landings in a fixed order: the open folder, a shelf slot, then a free seat if no pill
// is under the point, and last the pill under it. Returns true only when the slice was placed;
// each refusal returns before anything is written to the ring.
bool ArrangeDrag::placeNewSlice(const SliceConfig& slice, platform::Point at, bool asAlternative,
                                const std::string& tag) {
    const std::optional<LayerRef> ref = arrangeMode().currentEditRef();
    if (!ref || !model()) return false;
    const std::vector<SliceConfig> rows = arrangeMode().ringSlices(*ref);
    if (model()->satelliteParent.peek()) return placeInFolder(slice, at, tag);

    const double pill = placePill();
    const double reach = 0.85 * pill;
    const std::string head = "[" + tag + "] ";
    const DropTargets shelf = arrangeDropTargets(ArrangeSurface::root, at, false);
    if (shelf.atShelfRadius && shelf.shelf && shelf.shelf->d < reach) {
        // The engine works on a copy, so a refused arrival leaves the stored rows as they were.
        std::vector<SliceConfig> next = rows;
        const int n = shelf.shelf->ord;
        if (!DualList::arriveAlt(next, 8, slice, n)) {
            DebugLog::write(head + "shelf slot " + std::to_string(n) + " occupied — refused (R4)");
            return false;
        }
        arrangeMode().writeRingSlices(*ref, next);
        // The shelf landing refreshes the view from the written config instead of going through
        // commitPlacedRows.
        editMode().syncVisibleSlicesFromConfig();
        DebugLog::write(head + "→ shelf slot " + std::to_string(n) +
                        " (engine arriveAlt, parked grey)");
        return true;
    }

    std::vector<SliceConfig> next = rows;
    const std::optional<int> under = pillUnder(at);
    // `under` counts drawn rows but is used on the stored ones, so both lists must be in the same
    // order. The bound only catches an index past the stored end.
    if (!under || *under >= static_cast<int>(rows.size())) {
        const DropTargets seat = arrangeDropTargets(ArrangeSurface::root, at, false);
        if (seat.main && seat.main->d < reach) {
            const int n = seat.main->ord;
            const std::vector<int> table = DualList::slotTable(rows, 8);
            bool free = true;
            // A seat is taken only if a row with a face sits on it; a faceless row does not block
            // the arrival. `table[i]` is the seat of `rows[i]`. A taken seat falls through to the
            // "dropped on nothing" log.
            for (std::size_t i = 0; i < table.size(); ++i)
                if (table[i] == n && !rows[i].isFaceless()) free = false;
            if (free) {
                if (!DualList::arriveMain(next, 8, slice, n)) {
                    DebugLog::write(head + "seat " + std::to_string(n) +
                                    " refused the arrival (engine) — nothing placed");
                    return false;
                }
                DebugLog::write(head + "→ seat " + std::to_string(n) +
                                " as a main pill (engine arriveMain)");
                commitPlacedRows(*ref, std::move(next));
                return true;
            }
        }
        logDroppedOnNothing(head, at);
        return false;
    }

    // A reference into `next`. In the last branch the engine may add to that vector, so `target`
    // must not be used after arriveMain.
    SliceConfig& target = next[static_cast<std::size_t>(*under)];
    // A folder takes the slice as a child whether or not an alternative was asked for.
    if (target.actionType == "submenu") {
        std::vector<SliceConfig> children = target.children.value_or(std::vector<SliceConfig>{});
        // Seven is the limit, so a folder with six children still accepts one and ends up full.
        if (children.size() >= 7) {
            DebugLog::write(head + "folder " + target.label + " is full (" +
                            std::to_string(children.size()) + ") — refused");
            return false;
        }
        children.push_back(slice);
        target.children = std::move(children);
        DebugLog::write(head + "→ into folder " + target.label);
    } else if (asAlternative) {
        if (target.altAction()) {
            DebugLog::write(head + "refused: " + target.label + " already has an alternative");
            FiredToast::showInfo(kPlaceTaken, kPlaceRefusalHold, false);
            return false;
        }
        target.setAltAction(slice);
        DebugLog::write(head + "→ alternative of " + target.label);
    } else {
        // The root ring has 8 seats, a ring inside a folder path 7. The table and both engine
        // calls must use the same count.
        const int seats = ringFolders().submenuPath().empty() ? 8 : 7;
        const std::vector<int> table = DualList::slotTable(rows, seats);
        // Guards the table lookup below: a row past the table's end has no seat and is refused
        // like an engine refusal.
        const bool seated = *under < static_cast<int>(table.size());
        if (!seated ||
            !DualList::arriveMain(next, seats, slice, table[static_cast<std::size_t>(*under)])) {
            DebugLog::write(head + "arrival refused (engine R4) — nothing placed");
            FiredToast::showInfo(kPlaceNoSpot, kPlaceRefusalHold, false);
            return false;
        }
        // Runs after the arrival, because pushing the occupant to the shelf can change where
        // parked alternatives belong.
        DualList::rehomeParkedAlts(next, seats);
        DebugLog::write(head + "→ main (occupant pushed to his shelf, engine arriveMain)");
    }
    commitPlacedRows(*ref, std::move(next));
    return true;
}

// Writes the config first, then the drawn rows, then the fixed slots. The write has to come before
// the move, which leaves `rows` without its content.
void ArrangeDrag::commitPlacedRows(const LayerRef& ref, std::vector<SliceConfig> rows) {
    arrangeMode().writeRingSlices(ref, rows);
    model()->slices = ArrangeMode::rowNormalized(std::move(rows));
    ringComposition().refreshFixedSlots();
}

// Only gathers figures for the log. An index or distance of -1 means that no pill or seat had a
// screen point.
void ArrangeDrag::logDroppedOnNothing(const std::string& head, platform::Point at) {
    int nearestPill = -1;
    double pillD = -1;
    const std::vector<SliceConfig>& drawn = model()->slices.peek();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const std::optional<platform::Point> c =
            ringGeometry().pillScreenPoint(static_cast<int>(i));
        if (!c) continue;
        const double d = c->distance(at);
        if (nearestPill < 0 || d < pillD) {
            nearestPill = static_cast<int>(i);
            pillD = d;
        }
    }
    std::string pillAt = "nil";
    if (nearestPill >= 0)
        if (const std::optional<platform::Point> c = ringGeometry().pillScreenPoint(nearestPill)) {
            char text[48];
            std::snprintf(text, sizeof text, "(%.0f,%.0f)", c->x, c->y);
            pillAt = text;
        }
    int nearestSeat = -1;
    double seatD = -1;
    for (int s = 0; s < 8; ++s) {
        const std::optional<platform::Point> p = arrangeMode().slotScreenPoint(s);
        if (!p) continue;
        const double d = p->distance(at);
        if (nearestSeat < 0 || d < seatD) {
            nearestSeat = s;
            seatD = d;
        }
    }
    // snprintf cuts a long line at the buffer's size instead of running past it.
    char line[240];
    std::snprintf(line, sizeof line,
                  "dropped on nothing — kept. release=(%.0f,%.0f) nearestPill=#%d d=%.0f at=%s "
                  "nearestSlot=#%d d=%.0f",
                  at.x, at.y, nearestPill, pillD, pillAt.c_str(), nearestSeat, seatD);
    DebugLog::write(head + line);
}

// Relies on placeNewSlice having checked the model, which is used here without a test. The drop is
// accepted within 1.2 pill sizes, wider than the ring's 0.85: 72 against 51 for a pill size of 60.
bool ArrangeDrag::placeInFolder(const SliceConfig& slice, platform::Point at,
                                const std::string& tag) {
    KestramondModel& m = *model();
    const double t = 1.2 * placePill();
    const std::string head = "[" + tag + "] ";
    const DropTargets found = arrangeDropTargets(ArrangeSurface::satellite, at, false);
    bool onShelf = false;
    int ord = 0;
    // The shelf wins a tie, but only at the shelf's radius. With the shelf at 40 and the petal at
    // 55, a pointer off that radius lands on the petal.
    if (found.shelf && found.shelf->d <= t && (!found.main || found.shelf->d <= found.main->d) &&
        arrangeDropTargets(ArrangeSurface::satellite, at, false).atShelfRadius) {
        onShelf = true;
        ord = found.shelf->ord;
    } else if (found.main && found.main->d <= t) {
        ord = found.main->ord;
    } else {
        char line[120];
        std::snprintf(
            line, sizeof line, "folder drop missed — petal d=%.0f shelf d=%.0f thresh=%.0f",
            found.main ? found.main->d : 9999.0, found.shelf ? found.shelf->d : 9999.0, t);
        DebugLog::write(head + line);
        return false;
    }
    // Must be read before the ghost is taken down just below, which clears both flags; the engine
    // step still needs the answer.
    const bool atStart = m.satRevealGhost.peek() && m.satRevealAtStart.peek();
    // The ghost and its previews go even if the engine then refuses the arrival.
    if (m.satRevealGhost.peek())
        platform::ui::withAnimation(std::nullopt, [&m] {
            m.satRevealGhost = false;
            writeChanged(m.satRevealAtStart, false);
            if (m.satStartShiftOrds.peek()) m.satStartShiftOrds = std::nullopt;
            if (m.arrangePreview.peek()) m.arrangePreview = std::nullopt;
        });
    bool placed = false;
    commitArrangeDrop([&] {
        placed = arrangeMode().arrangeEngine(
            ArrangeSurface::satellite, false, true, [&](std::vector<SliceConfig>& rows, int seats) {
                // The ordinary case: the engine seats the slice at the ordinal. Only ordinal 0
                // beside a ghost at the start takes the insertion below.
                if (!atStart || ord != 0)
                    return onShelf ? DualList::arriveAlt(rows, seats, slice, ord)
                                   : DualList::arriveMain(rows, seats, slice, ord);
                // A full folder is refused before any row is shifted.
                if (static_cast<int>(rows.size()) >= seats) return false;
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    SliceConfig& row = rows[i];
                    // Each row moves up one seat to free seat 0: slots 0, 1, 2 become 1, 2, 3. A
                    // row without a slot counts from its position.
                    row.slot = row.slot.value_or(static_cast<int>(i)) + 1;
                    // Parked alternatives shift along with the rows; linked ones have no slot to
                    // shift. `alt` is a local value, so it has to be set back on the row.
                    if (std::optional<SliceConfig> alt = row.altAction(); alt && alt->slot) {
                        alt->slot = *alt->slot + 1;
                        row.setAltAction(std::move(alt));
                    }
                }
                SliceConfig arriving = slice;
                arriving.slot = 0;
                if (onShelf) {
                    // An alternative needs a row to belong to, so a shelf arrival gets a blank
                    // host at seat 0 that carries it.
                    SliceConfig host = SliceConfig::blank(platform::Uuid::random());
                    host.slot = 0;
                    host.setAltAction(arriving);
                    rows.push_back(std::move(host));
                } else {
                    rows.push_back(std::move(arriving));
                }
                return true;
            });
    });
    DebugLog::write(head + "→ folder " + (onShelf ? "⌥ shelf" : "petal") + " ord " +
                    std::to_string(ord) + " — " + (placed ? "placed" : "refused (engine R4)"));
    if (!placed) FiredToast::showInfo(kPlaceNoSpot, kPlaceRefusalHold, false);
    return placed;
}

}  // namespace kestramond
