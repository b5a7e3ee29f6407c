// The adapter between the arrange engine's pure row logic and the ring: each surface's rules,
// seats and store, the one commit path every arrange edit goes through, and the cut of a rigid
// commit's animation to the new seats.

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/LinkMarks.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Turns one edit of a pill row into settled, stored and displayed rows, for either the root ring
// or the satellite around an open folder. arrangeSpec gathers a surface's rules as closures, and
// arrangeStore supplies load, settle, save and refused for the layer being edited. arrangeEngine
// runs them in that order around the caller's edit, so the edit sees plain rows and never the
// surface behind them. A commit without animation ends in arrangeCommitCut, which pins pills and
// link glyphs at the angles of the settled seats.
constexpr int kArrangeEngineFolderSeats = 7;

double arrangeEnginePill() {
    return ConfigManager::shared().config().appearance.pillSize;
}

// Eight seats at the top level, seven once a submenu path is open. The answer follows the session,
// so it can change between two calls.
int arrangeEngineRootSeats(const RingSession& ring) {
    return ring.ringFolders().submenuPath().empty() ? 8 : kArrangeEngineFolderSeats;
}

// The root centre needs a panel and the satellite centre needs a bloom; without them the result is
// empty, and arrangeShelfScreenPoint passes that on. The bloom's centre is in its own coordinates,
// hence the toScreen step.
std::optional<platform::Point> arrangeEngineCentre(const RingSession& ring,
                                                   ArrangeSurface surface) {
    if (surface == ArrangeSurface::root) {
        if (!ring.panel()) return std::nullopt;
        const platform::Rect frame = ring.panel()->frame();
        return platform::Point(frame.midX(), frame.midY());
    }
    const auto bloom = ring.ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (!bloom) return std::nullopt;
    return bloom->toScreen(bloom->g.center);
}

std::optional<platform::Point> arrangeEngineSeat(const RingSession& ring, ArrangeSurface surface,
                                                 int seat) {
    return surface == ArrangeSurface::root ? ring.arrangeMode().slotScreenPoint(seat)
                                           : ring.ringFolders().satSeatScreenPoint(seat);
}

// The satellite's settle, always on seven seats.
void arrangeEngineSatSettle(ArrangeMode& mode, std::vector<SliceConfig>& rows) {
    DualList::normalize(rows, kArrangeEngineFolderSeats, true);
    DualList::rehomeParkedAlts(rows, kArrangeEngineFolderSeats);
    DualList::compactParkedAlts(rows, kArrangeEngineFolderSeats);
    mode.promoteLoneAlts(rows, kArrangeEngineFolderSeats);
}

// Falls back from label to non-empty name to the caller's placeholder, so a log line always has
// something to print.
std::string arrangeEngineFace(const SliceConfig& pill, const char* none) {
    if (!pill.label.empty()) return pill.label;
    if (pill.name && !pill.name->empty()) return *pill.name;
    return none;
}

}  // namespace

int ArrangeMode::arrangeSeatCount(ArrangeSurface surface) const {
    return arrangeSpec(surface).slotCount;
}

// slotCount, and the seat count held by the root's settlePreview, are fixed when the spec is
// built, while the other closures read the session or model when called. A spec kept while a
// submenu opens would still settle on the old count.
ArrangeMode::ArrangeSurfaceSpec ArrangeMode::arrangeSpec(ArrangeSurface surface) const {
    // A spec lives for one call; its store and rigid commit write through the controller.
    auto* self = const_cast<ArrangeMode*>(this);
    ArrangeSurfaceSpec spec;
    const bool root = surface == ArrangeSurface::root;
    spec.surface = surface;
    spec.slotCount = root ? arrangeEngineRootSeats(session()) : kArrangeEngineFolderSeats;
    spec.ordToRow = [](int ord) { return ord; };
    spec.rowToOrd = [](int row) { return row; };
    if (root) {
        // The row argument is ignored here: the root answers with the drag's source slot whichever
        // row is asked about. The satellite looks the row up instead.
        spec.heldSeat = [this](int) { return arrangeDrag().dragState().editDragSourceSlot; };
        // Seats stand 45 degrees apart starting at -90, so seat 2 is at 0 and seat 7 at 225.
        // slotScreenPoint uses the same formula, and the two must agree or pins and screen points
        // drift apart.
        spec.seatAngle = [](int seat) -> std::optional<double> { return seat * 45.0 - 90; };
        spec.rowSlice = [this](int seat) { return arrangeDrag().rootRowSlice(seat); };
        spec.liveRowCount = [this] {
            return model() ? static_cast<int>(model()->slices.peek().size()) : 0;
        };
        spec.pillPoint = [this](int index) { return ringGeometry().pillScreenPoint(index); };
    } else {
        spec.heldSeat = [this](int row) -> std::optional<int> {
            return ringFolders().satRowSeat(row);
        };
        // Satellite angles come from the current bloom. With no bloom or a seat outside its petals
        // the result is empty, and arrangeCommitCut then skips that pin.
        spec.seatAngle = [this](int seat) -> std::optional<double> {
            const auto bloom =
                ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
            if (!bloom || seat < 0 || seat >= static_cast<int>(bloom->g.petalAngles.size()))
                return std::nullopt;
            return bloom->g.petalAngles[static_cast<std::size_t>(seat)];
        };
        spec.rowSlice = [this](int seat) -> std::optional<SliceConfig> {
            if (!model()) return std::nullopt;
            const std::vector<SliceConfig>& rows = model()->satelliteSlices.peek();
            const std::vector<int> table = RingMetrics::satSeatTable(rows);
            // The table gives each row's seat, so finding a seat's row means searching it
            // backwards: with seats 0, 2, 1, asking for seat 2 returns row 1. The first match
            // wins.
            for (std::size_t i = 0; i < rows.size() && i < table.size(); ++i) {
                if (table[i] != seat) continue;
                // A row with no face that only carries an alternate is reported as an empty seat,
                // so rowIsLinkedCouple is false for it too.
                if (rows[i].isFaceless() && rows[i].altAction()) return std::nullopt;
                return rows[i];
            }
            return std::nullopt;
        };
        spec.liveRowCount = [this] {
            return model() ? static_cast<int>(model()->satelliteSlices.peek().size()) : 0;
        };
        spec.pillPoint = [this](int index) {
            return ringFolders().satellitePillScreenPoint(index, std::nullopt, std::nullopt);
        };
    }
    spec.shelfReach = [] { return arrangeEnginePill() * 1.6; };
    // Captures a copy of rowSlice rather than the spec, which is a local and would leave a
    // dangling reference. An alternate without a slot shares its main's seat and counts as linked;
    // one with a slot is parked on a seat of its own.
    spec.rowIsLinkedCouple = [rowSlice = spec.rowSlice](int seat) {
        const std::optional<SliceConfig> row = rowSlice(seat);
        if (!row) return false;
        const std::optional<SliceConfig> alt = row->altAction();
        return alt && !alt->slot;
    };
    spec.centrePoint = [this, surface] { return arrangeEngineCentre(session(), surface); };
    spec.seatPoint = [this, surface](int seat) {
        return arrangeEngineSeat(session(), surface, seat);
    };
    spec.shelfPoint = [this, surface](int seat) { return arrangeShelfScreenPoint(surface, seat); };
    const int seats = spec.slotCount;
    // Unlike the satellite's settle, the root's neither normalizes nor compacts parked alternates,
    // and it finishes by seating the blanks.
    if (root)
        spec.settlePreview = [self, seats](std::vector<SliceConfig>& rows) {
            DualList::rehomeParkedAlts(rows, seats);
            self->promoteLoneAlts(rows, seats);
            self->seatRootBlanks(rows, seats);
        };
    else
        spec.settlePreview = [self](std::vector<SliceConfig>& rows) {
            arrangeEngineSatSettle(*self, rows);
        };
    // Built only when called. arrangeStore itself asks for a root spec to get its settle, so
    // calling it eagerly here would recurse without end.
    spec.store = [this, surface] { return arrangeStore(surface); };
    spec.rigidCommit = [self](const std::function<void()>& body) {
        self->arrangeDrag().commitArrangeDrop(body);
    };
    return spec;
}

std::optional<ArrangeMode::ArrangeStore> ArrangeMode::arrangeStore(ArrangeSurface surface) const {
    auto* self = const_cast<ArrangeMode*>(this);
    // The closures below copy this reference, so load and save address the same layer even if the
    // edited layer changes between them.
    const std::optional<LayerRef> ref = currentEditRef();
    if (!ref) return std::nullopt;
    ArrangeStore store;
    if (surface == ArrangeSurface::root) {
        const int seats = arrangeEngineRootSeats(session());
        store.slotCount = seats;
        store.load = [self, ref = *ref] {
            return std::optional<std::vector<SliceConfig>>(self->ringSlices(ref));
        };
        store.settle = arrangeSpec(surface).settlePreview;
        store.save = [self, ref = *ref](const std::vector<SliceConfig>& rows, bool animated) {
            // Comes before the model check, so the rows are written even when there is no model to
            // show them. What is written is the settled rows; what is shown is a rowNormalized
            // copy.
            self->writeRingSlices(ref, rows);
            if (!self->model()) return;
            KestramondModel& m = *self->model();
            const std::vector<SliceConfig> shown = rowNormalized(rows);
            // Borrows the model and the shown rows from this scope, so it has to run before save
            // returns. The slices are assigned first so that refreshFixedSlots works from the new
            // rows.
            const auto publish = [&] {
                m.slices = shown;
                self->ringComposition().refreshFixedSlots();
            };
            if (animated)
                self->arrangeDrag().publishReorder(publish);
            else
                publish();
        };
        // A refused root edit still publishes a reorder, refreshing the fixed slots with the
        // slices left as they were. The satellite's refusal does nothing.
        store.refused = [self] {
            self->arrangeDrag().publishReorder(
                [self] { self->ringComposition().refreshFixedSlots(); });
        };
        return store;
    }

    if (!model()) return std::nullopt;
    const std::optional<int> parentIndex = model()->satelliteParent.peek();
    const std::vector<SliceConfig>& roots = model()->slices.peek();
    // The parent index must fit the current root slices before it is used. It is then exchanged
    // for the pill's id, because the layer is searched by id and not by ring position.
    if (!parentIndex || *parentIndex < 0 || *parentIndex >= static_cast<int>(roots.size()))
        return std::nullopt;
    const platform::Uuid parent = roots[static_cast<std::size_t>(*parentIndex)].id;
    // One copy of the layer, shared by load and save. Save edits the children inside it and writes
    // the whole layer back, so a store kept across another edit would overwrite that edit with
    // older rows.
    auto layer = std::make_shared<std::vector<SliceConfig>>(self->laneSlices(*ref));
    std::unordered_set<platform::Uuid> petals;
    for (const SliceConfig& petal : model()->satelliteSlices.peek()) petals.insert(petal.id);
    const auto shows = [&petals](const std::vector<SliceConfig>& children) {
        return std::any_of(children.begin(), children.end(),
                           [&](const SliceConfig& c) { return petals.contains(c.id); });
    };
    // The main's own children, else the children of its alternate (by the pill's index).
    std::optional<std::size_t> altHost;
    const std::optional<std::vector<SliceConfig>> own = childrenOf(parent, *layer);
    // The petals on show decide whose children are edited. If the main holds A and B, the
    // alternate holds C and D, and C is on show, the alternate is chosen. With no petals the
    // main's own children are taken; if it has none either, no list can be matched and the store
    // is empty.
    if (!own || !(petals.empty() || shows(*own))) {
        for (std::size_t i = 0; i < layer->size(); ++i) {
            if ((*layer)[i].id != parent) continue;
            const std::optional<SliceConfig> alt = (*layer)[i].altAction();
            if (alt && alt->children && shows(*alt->children)) altHost = i;
            break;
        }
        if (!altHost) {
            DebugLog::write("[ARRANGE] arrangeEngine: children not found under host — no-op");
            return std::nullopt;
        }
    }
    store.slotCount = kArrangeEngineFolderSeats;
    store.load = [layer, parent, altHost]() -> std::optional<std::vector<SliceConfig>> {
        std::optional<std::vector<SliceConfig>> rows;
        if (!altHost) {
            rows = childrenOf(parent, *layer);
        } else if (const auto alt = (*layer)[*altHost].altAction()) {
            rows = alt->children;
        }
        if (!rows) return rows;
        DebugLog::write([&] { return "[SAT-MAP] before: " + satRowDump(*rows); });
        // An overfull folder is only logged here; its rows go on to the edit uncut.
        if (rows->size() > static_cast<std::size_t>(kArrangeEngineFolderSeats))
            DebugLog::write("[OVERFULL] this folder holds " + std::to_string(rows->size()) +
                            " pills for 7 seats — the extra is never drawn and every move is "
                            "put back");
        return rows;
    };
    store.settle = [self](std::vector<SliceConfig>& rows) { arrangeEngineSatSettle(*self, rows); };
    store.save = [self, ref = *ref, layer, parent, altHost](const std::vector<SliceConfig>& rows,
                                                            bool animated) {
        if (!self->model()) return;
        // The rows must find their place in the layer first: if setChildren fails, neither the
        // model nor the stored lane is touched.
        if (!altHost) {
            if (!setChildren(parent, *layer, rows)) return;
        } else if (auto alt = (*layer)[*altHost].altAction()) {
            // This alternate is a local copy, so the new children reach the layer only through
            // setAltAction.
            alt->children = rows;
            (*layer)[*altHost].setAltAction(std::move(alt));
        }
        DebugLog::write([&] { return "[SAT-MAP] after:  " + satRowDump(rows); });
        // Logging only, the save goes on regardless. With three rows, an alternate parked at slot
        // 5 is reported if no row has slot 5, while one parked at slot 2 is passed over because it
        // is below the row count.
        for (const SliceConfig& row : rows) {
            const std::optional<SliceConfig> alt = row.altAction();
            if (!alt || !alt->slot) continue;
            const int slot = *alt->slot;
            const bool seen = std::any_of(rows.begin(), rows.end(),
                                          [slot](const SliceConfig& r) { return r.slot == slot; });
            if (seen || slot < static_cast<int>(rows.size())) continue;
            DebugLog::write("[SWALLOW-GUARD] ⌥'" + arrangeEngineFace(*alt, "?") +
                            "' parked at slot " + std::to_string(slot) + " has no visible row");
        }
        KestramondModel& m = *self->model();
        // The unanimated path assigns only when the rows differ, and passes no animation.
        if (animated)
            self->arrangeDrag().publishReorder([&] { m.satelliteSlices = rows; });
        else if (!(m.satelliteSlices.peek() == rows))
            platform::ui::withAnimation(std::nullopt, [&] { m.satelliteSlices = rows; });
        self->writeLaneSlices(ref, *layer);
    };
    store.refused = [] {};
    return store;
}

// Returns false when there is no store, no rows or the edit declines; only the last calls refused.
// The edit works on a local copy, so whatever it changed before declining is dropped.
bool ArrangeMode::arrangeEngine(ArrangeSurface surface, bool animated, bool voiced,
                                const ArrangeEdit& apply) {
    const std::optional<ArrangeStore> store = arrangeSpec(surface).store();
    if (!store) return false;
    std::optional<std::vector<SliceConfig>> rows = store->load();
    if (!rows) return false;
    if (!apply(*rows, store->slotCount)) {
        store->refused();
        return false;
    }
    // Settling comes before saving so that the rows stored and the rows pinned by the cut are the
    // same.
    store->settle(*rows);
    // Raised around save alone, so code that save runs can tell a rigid commit. It is lowered on
    // both paths and never outlives the call.
    if (!animated) arrangeDrag().setArrangeCommitRigid(true);
    store->save(*rows, animated);
    arrangeDrag().setArrangeCommitRigid(false);
    if (model()) {
        writeChanged(model()->folderHintRoot, std::nullopt);
        writeChanged(model()->folderHintSat, std::nullopt);
    }
    if (voiced) {
        RingCues::hapticActionFired();
        arrangeDrag().setSwapCommittedUnderHand(false);
    }
    if (!animated) arrangeCommitCut(surface, *rows, store->slotCount);
    return true;
}

void ArrangeMode::arrangeCommitCut(ArrangeSurface surface, const std::vector<SliceConfig>& rows,
                                   int slotCount) const {
    ArrangeMotion& motion = ArrangeMotion::shared();
    motion.clearMakeWay(surface);
    const ArrangeSurfaceSpec spec = arrangeSpec(surface);
    const std::vector<int> table = DualList::slotTable(rows, slotCount);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SliceConfig& row = rows[i];
        // The slot table decides; a row beyond its end falls back to its own slot, then to its
        // index. Row 2 past the table with slot 5 gets seat 5, and without a slot seat 2.
        const int seat = i < table.size() ? table[i] : row.slot.value_or(static_cast<int>(i));
        if (const std::optional<double> angle = spec.seatAngle(seat))
            motion.pin(surface, row.id, *angle);
        const std::optional<SliceConfig> alt = row.altAction();
        if (!alt) continue;
        // A parked alternate uses its own seat, a linked one its main's. On the root, a main in
        // seat 1 is pinned at -45; with its alternate parked in seat 3 the glyphs go to 45, and
        // with a linked alternate they stay at -45.
        const std::optional<double> altAngle = spec.seatAngle(alt->slot.value_or(seat));
        if (!altAngle) continue;
        // Only a parked alternate gets a pill pin, as a linked one has no seat of its own. The
        // glyph angle is set under the pair's id and both pills' ids, so each of the three keys
        // gives the same angle.
        if (alt->slot) motion.pin(surface, alt->id, *altAngle);
        motion.pinGlyph(surface, LinkMarks::pairID(row.id, alt->id), *altAngle);
        motion.pinGlyph(surface, row.id, *altAngle);
        motion.pinGlyph(surface, alt->id, *altAngle);
    }
}

std::optional<platform::Point> ArrangeMode::slotScreenPoint(int slot) const {
    return ringGeometry().ringScreenPoint(slot * 45.0 - 90, 1);
}

std::optional<platform::Point> ArrangeMode::arrangeShelfScreenPoint(ArrangeSurface surface,
                                                                    int seat) const {
    const std::optional<platform::Point> centre = arrangeEngineCentre(session(), surface);
    const std::optional<platform::Point> at = arrangeEngineSeat(session(), surface, seat);
    if (!centre || !at) return std::nullopt;
    // The floor avoids dividing by zero when the seat lies on the centre; the offset is then zero
    // and the result is the centre itself.
    const double length = std::max(centre->distance(*at), 0.001);
    // The shelf lies on the line from centre through seat, one pill size plus 30 further out. A
    // seat 100 away with a pill size of 50 gives 180, so the offset is scaled by 1.8.
    const double out = length + arrangeEnginePill() + 30;
    return *centre + (*at - *centre) * (out / length);
}

// Writes each row as index, face, slot and alternate, for example "0:Save(s2 ⌥Copy@5) 1:Open(s-
// ⌥Find@L)". A dash means the row has no slot, and L marks an alternate without one.
std::string ArrangeMode::satRowDump(const std::vector<SliceConfig>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SliceConfig& row = rows[i];
        if (i) out += ' ';
        out += std::to_string(i) + ":" + arrangeEngineFace(row, "·") + "(s" +
               (row.slot ? std::to_string(*row.slot) : "-");
        if (const std::optional<SliceConfig> alt = row.altAction())
            out += " ⌥" + arrangeEngineFace(*alt, "·") + "@" +
                   (alt->slot ? std::to_string(*alt->slot) : "L");
        out += ")";
    }
    return out;
}

}  // namespace kestramond
