// Least stand-ins of the arrange session and engine until they are built: the surfaces' rules
// and seats, the one commit path over the view model's pills with its undo step, and the sides
// swap's way back. The drag step, the move tick and the hand room are only recorded in
// `StandInCalls`.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ArrangeSurfaceSpec.h"
#include "Kestramond/menu/ArrangeText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

void arrangeStandInRecord(const std::string& call) {
    StandInCalls::record("RadialMenuController." + call);
}

const char* arrangeStandInSurface(ArrangeSurface surface) {
    return surface == ArrangeSurface::root ? "root" : "satellite";
}

double arrangeStandInPill() {
    return ConfigManager::shared().config().appearance.pillSize;
}

// The root ring's seats: 8, or 7 while a folder is drilled into the ring.
int arrangeStandInSeats(const RadialMenuController& ring, ArrangeSurface surface) {
    return surface == ArrangeSurface::root && ring.submenuPath.empty() ? 8 : 7;
}

std::optional<platform::Point> arrangeStandInCentre(const RadialMenuController& ring,
                                                    ArrangeSurface surface) {
    if (surface == ArrangeSurface::root) {
        if (!ring.panel) return std::nullopt;
        const platform::Rect frame = ring.panel->frame();
        return platform::Point(frame.midX(), frame.midY());
    }
    const auto bloom = ring.satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (!bloom) return std::nullopt;
    return bloom->toScreen(bloom->g.center);
}

std::optional<platform::Point> arrangeStandInSeat(const RadialMenuController& ring,
                                                  ArrangeSurface surface, int seat) {
    return surface == ArrangeSurface::root ? ring.slotScreenPoint(seat)
                                           : ring.satSeatScreenPoint(seat);
}

}  // namespace

RadialMenuController::ArrangeSurfaceSpec RadialMenuController::arrangeSpec(
    ArrangeSurface surface) const {
    // A spec lives for one call, so its closures hold the controller by pointer.
    ArrangeSurfaceSpec spec;
    const bool root = surface == ArrangeSurface::root;
    spec.surface = surface;
    spec.slotCount = arrangeStandInSeats(*this, surface);
    spec.ordToRow = [](int ord) { return ord; };
    spec.rowToOrd = [](int row) { return row; };
    if (root) {
        spec.heldSeat = [this](int) { return arrangeDrag.editDragSourceSlot; };
        spec.seatAngle = [](int seat) -> std::optional<double> { return seat * 45.0 - 90; };
        spec.rowSlice = [this](int seat) { return rootRowSlice(seat); };
        spec.liveRowCount = [this] {
            return model ? static_cast<int>(model->slices.peek().size()) : 0;
        };
        spec.pillPoint = [this](int index) { return pillScreenPoint(index); };
    } else {
        spec.heldSeat = [this](int row) -> std::optional<int> { return satRowSeat(row); };
        spec.seatAngle = [this](int seat) -> std::optional<double> {
            const auto bloom = satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
            if (!bloom || seat < 0 || seat >= static_cast<int>(bloom->g.petalAngles.size()))
                return std::nullopt;
            return bloom->g.petalAngles[static_cast<std::size_t>(seat)];
        };
        spec.rowSlice = [this](int seat) -> std::optional<SliceConfig> {
            if (!model) return std::nullopt;
            const std::vector<SliceConfig>& rows = model->satelliteSlices.peek();
            const std::vector<int> table = satSeatTable(rows);
            for (std::size_t i = 0; i < rows.size() && i < table.size(); ++i) {
                if (table[i] != seat) continue;
                if (rows[i].isFaceless() && rows[i].altAction()) return std::nullopt;
                return rows[i];
            }
            return std::nullopt;
        };
        spec.liveRowCount = [this] {
            return model ? static_cast<int>(model->satelliteSlices.peek().size()) : 0;
        };
        spec.pillPoint = [this](int index) {
            return satellitePillScreenPoint(index, std::nullopt, std::nullopt);
        };
    }
    spec.shelfReach = [] { return arrangeStandInPill() * 1.6; };
    spec.rowIsLinkedCouple = [rowSlice = spec.rowSlice](int seat) {
        const std::optional<SliceConfig> row = rowSlice(seat);
        if (!row) return false;
        const std::optional<SliceConfig> alt = row->altAction();
        return alt && !alt->slot;
    };
    spec.centrePoint = [this, surface] { return arrangeStandInCentre(*this, surface); };
    spec.seatPoint = [this, surface](int seat) { return arrangeStandInSeat(*this, surface, seat); };
    spec.shelfPoint = [this, surface](int seat) { return arrangeShelfScreenPoint(surface, seat); };
    const int seats = spec.slotCount;
    spec.settlePreview = [root, seats](std::vector<SliceConfig>& rows) {
        if (!root) DualList::normalize(rows, seats, true);
        DualList::rehomeParkedAlts(rows, seats);
        if (!root) DualList::compactParkedAlts(rows, seats);
        promoteLoneAlts(rows, seats);
    };
    return spec;
}

std::optional<platform::Point> RadialMenuController::slotScreenPoint(int slot) const {
    return ringScreenPoint(slot * 45.0 - 90, 1);
}

std::optional<platform::Point> RadialMenuController::arrangeShelfScreenPoint(ArrangeSurface surface,
                                                                             int seat) const {
    const std::optional<platform::Point> centre = arrangeStandInCentre(*this, surface);
    const std::optional<platform::Point> at = arrangeStandInSeat(*this, surface, seat);
    if (!centre || !at) return std::nullopt;
    const double length = std::max(centre->distance(*at), 0.001);
    const double out = length + arrangeStandInPill() + 30;
    return *centre + (*at - *centre) * (out / length);
}

// Writes the surface's pills back to the view model: the root ring's pills, or the open folder's
// petals and its parent's children.
bool RadialMenuController::arrangeEngine(ArrangeSurface surface, bool animated, bool voiced,
                                         const ArrangeEdit& apply) {
    arrangeStandInRecord(std::string("arrangeEngine ") + arrangeStandInSurface(surface) +
                         " animated=" + (animated ? "true" : "false") +
                         " voiced=" + (voiced ? "true" : "false"));
    if (!model) return false;
    KestramondModel& m = *model;
    const bool root = surface == ArrangeSurface::root;
    const std::optional<int> parent = m.satelliteParent.peek();
    if (!root && (!parent || *parent < 0 || *parent >= static_cast<int>(m.slices.peek().size())))
        return false;
    std::vector<SliceConfig> rows = root ? m.slices.peek() : m.satelliteSlices.peek();
    if (!apply(rows, arrangeStandInSeats(*this, surface))) {
        arrangeStandInRecord("arrangeEngine refused");
        if (root) publishReorder([this] { refreshFixedSlots(); });
        return false;
    }
    pushArrangeUndo({currentEditRef().value_or(LayerRef{}), m.slices.peek(), std::nullopt});
    if (!animated) arrangeDrag.arrangeCommitRigid = true;
    const auto write = [&] {
        if (root) {
            m.slices = rows;
            refreshFixedSlots();
            return;
        }
        std::vector<SliceConfig> top = m.slices.peek();
        top[static_cast<std::size_t>(*parent)].children = rows;
        m.slices = top;
        m.satelliteSlices = rows;
    };
    if (animated)
        publishReorder(write);
    else
        platform::ui::withAnimation(std::nullopt, write);
    arrangeDrag.arrangeCommitRigid = false;
    writeChanged(m.folderHintRoot, std::nullopt);
    writeChanged(m.folderHintSat, std::nullopt);
    if (voiced) {
        hapticActionFired();
        arrangeDrag.swapCommittedUnderHand = false;
    }
    return true;
}

void RadialMenuController::updateEditDragBody(platform::Point screenPoint) {
    char line[80];
    std::snprintf(line, sizeof line, "updateEditDragBody %.0f,%.0f", screenPoint.x, screenPoint.y);
    arrangeStandInRecord(line);
}

// Recorded when the surface's decision changes, as a tick would play.
void RadialMenuController::arrangeMoveTick(ArrangeSurface surface,
                                           const SatHover::Decision& decision, platform::Point) {
    std::string tick = ArrangeText::op(decision.op);
    std::string& last = arrangeDrag.arrangeTickLast[surface];
    if (last == tick) return;
    arrangeStandInRecord(std::string("arrangeMoveTick ") + arrangeStandInSurface(surface) + " " +
                         tick);
    last = std::move(tick);
}

bool RadialMenuController::undoSidesSwap(ArrangeSurface surface, platform::Point cursor,
                                         const std::string& why) {
    ArrangeDragState& d = arrangeDrag;
    if (d.dragSidesSwaps % 2 == 0 || !d.dragSidesSwapLast) return false;
    const SidesSwapMade last = *d.dragSidesSwapLast;
    DebugLog::write([&] {
        return "[ARRANGE] the sides swap under the hand goes back — " + why + " (seat " +
               std::to_string(last.seat) + ", op " + ArrangeText::op(last.op) + ")";
    });
    arrangeSwapUnderHand(surface, last.seat, last.op, cursor, last.heldID);
    d.swapUnderHandSeat.reset();
    d.swapCommittedUnderHand = d.dragSidesSwaps % 2 == 1;
    return true;
}

void RadialMenuController::restoreArrange(const ArrangeSnapshot& snapshot, const std::string& tag) {
    arrangeStandInRecord("restoreArrange " + tag);
    if (!model) return;
    KestramondModel& m = *model;
    publishReorder([&] {
        m.slices = snapshot.slices;
        const std::optional<int> parent = m.satelliteParent.peek();
        if (parent && *parent >= 0 && *parent < static_cast<int>(snapshot.slices.size()))
            m.satelliteSlices =
                snapshot.slices[static_cast<std::size_t>(*parent)].children.value_or(
                    std::vector<SliceConfig>{});
        refreshFixedSlots();
    });
}

void RadialMenuController::setHandRoom(bool on) {
    arrangeStandInRecord(std::string("setHandRoom ") + (on ? "true" : "false"));
}

// The insert mode of the arrange bar (the shift key is not read here).
bool RadialMenuController::arrangeInserts() {
    const RadialMenuController* ring = shared();
    return ring && ring->model && ring->model->arrangeInsertMode.peek();
}

}  // namespace kestramond
