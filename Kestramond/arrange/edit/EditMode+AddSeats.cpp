// Add seats: the invisible placeholders a fixed ring (and an open folder's petals) carries on its
// gaps, the Add pill a direction key reveals in one of them, putting it away again, and the fill
// that puts a new blank pill on the seat, saves the ring and opens the editor on it.

#include <algorithm>
#include <cstdint>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/AddSeat.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

namespace {

// Root seats are numbered 0 to 7, a folder's petal seats 0 to 6.
constexpr int kAddRootSeats = 8;
constexpr int kAddPetalSeats = 7;
constexpr double kAddTakenHold = 1.4;

// Both flags are needed. withAddSeats also sets `isAddSeat` on faceless pills of the ring itself;
// those are not fabricated and must survive when the placeholders are stripped.
bool addIsPlaceholder(const SliceConfig& pill) {
    return pill.isAddSeat && pill.isFabricated;
}

// Each seat 0 … n − 1 that no entry of the table holds, lowest first; without a list of its own,
// since the hover resolves the root pills through here on every change.
template <class Visit>
void addEachFreeSeat(const std::vector<int>& table, int seats, const Visit& visit) {
    // One bit per taken seat. A table of 0, 2, 5 with eight seats sets bits 0, 2 and 5, so 1, 3,
    // 4, 6 and 7 are visited. Seats outside 0 to 63 are skipped, because shifting by them would be
    // undefined.
    std::uint64_t taken = 0;
    for (const int seat : table)
        if (seat >= 0 && seat < 64) taken |= std::uint64_t{1} << seat;
    for (int seat = 0; seat < seats && seat < 64; ++seat)
        if (!(taken >> seat & 1)) visit(seat);
}

// The placeholders a list carries now, by seat and face: a rebuild gives a seat's placeholder
// the id it had, so the ring's views keep it.
struct AddSeatIDs {
    // The key is the seat and whether the placeholder shows the Add face, so a seat that changes
    // face gets a new id.
    std::vector<std::pair<std::pair<int, bool>, platform::Uuid>> ids;

    // Must run before the old placeholders are erased from the list, or there are no ids left to
    // keep.
    explicit AddSeatIDs(const std::vector<SliceConfig>& pills) {
        for (const SliceConfig& p : pills)
            if (addIsPlaceholder(p) && p.slot) ids.push_back({{*p.slot, !p.isFaceless()}, p.id});
    }
    // A seat and face not seen before keep the random id they were made with.
    SliceConfig make(int seat, bool revealed) const {
        SliceConfig made = EditMode::makeAddSeat(seat, revealed);
        for (const auto& entry : ids)
            if (entry.first == std::pair<int, bool>{seat, revealed}) made.id = entry.second;
        return made;
    }
};

}  // namespace

// An unrevealed seat gets no label, icon or action, which is what leaves it invisible. Both flags
// are set either way, so that the next rebuild recognises the placeholder and strips it.
SliceConfig EditMode::makeAddSeat(int slot, bool revealed) {
    SliceConfig seat = SliceConfig::blank(platform::Uuid::random());
    if (revealed) {
        seat.label = std::string(AddSeat::label);
        seat.icon = std::string(AddSeat::symbol);
        seat.actionType = "addPill";
    }
    seat.slot = slot;
    seat.isAddSeat = true;
    seat.isFabricated = true;
    return seat;
}

// Without a model nothing counts as being arranged.
bool EditMode::addSeatArranging() const {
    if (!model()) return false;
    return model()->editArrangeMode.peek() || model()->editBadgePill.peek().has_value() ||
           model()->editBadgeHub.peek();
}

// Strips the old placeholders, finds which seats the remaining pills hold, then appends one
// placeholder for each free seat. If any condition at the top fails, the list comes back just as
// it was passed in.
std::vector<SliceConfig> EditMode::withAddSeats(std::vector<SliceConfig> rows) const {
    // 1.
    const std::optional<std::string>& key = session().sessionMenu().key;
    if (!ringFolders().submenuPath().empty() || (model() && model()->satelliteParent.peek()) ||
        !key || !ConfigManager::shared().config().fixedEight(*key) || addSeatArranging() ||
        session().lane() == TriggerStep::Lane::compass)
        return rows;
    // 2, 3.
    const AddSeatIDs kept(rows);
    // Old placeholders would otherwise hold their seats in the table, and those seats would not be
    // found free again.
    std::erase_if(rows, addIsPlaceholder);
    // A member buffer reused by each call to save an allocation, so its contents last only until
    // the next call.
    std::vector<int>& table = addSeatTable_;
    DualList::slotTable(rows, kAddRootSeats, table);
    // 4. A faceless pill on a seat its alternative does not show in.
    const std::set<int>& revealed = state_.revealedAddSeatSlots;
    // `table[i]` is the seat of `rows[i]`. The rows are changed in place and none is added here,
    // so the two stay in step.
    for (std::size_t i = 0; i < table.size() && i < rows.size(); ++i) {
        if (!ringHand().rootSeatIsEmpty(rows[i], static_cast<int>(i), rows)) continue;
        // Only the flag is set, so the pill keeps its id and is not taken for a placeholder. If
        // its seat is revealed, the next line swaps the whole row for the Add pill.
        rows[i].isAddSeat = true;
        if (revealed.contains(table[i])) rows[i] = kept.make(table[i], true);
    }
    // 5.
    addEachFreeSeat(table, kAddRootSeats, [&](int seat) {
        rows.push_back(kept.make(seat, revealed.contains(seat)));
    });
    return rows;
}

// The folder's counterpart of withAddSeats: the same strip and fill over seven seats, with its own
// set of revealed seats. Pills already in the folder are not marked, whatever their face.
std::vector<SliceConfig> EditMode::withPetalAddSeats(std::vector<SliceConfig> petals) const {
    // 1. Not while edited, nor on a confirmation pair or window petals.
    if (addSeatArranging() || std::any_of(petals.begin(), petals.end(), [](const SliceConfig& p) {
            return p.isSyntheticConfirm || p.actionType == std::optional<std::string>("focusWindow");
        }))
        return petals;
    // 2 to 4.
    const AddSeatIDs kept(petals);
    std::erase_if(petals, addIsPlaceholder);
    const std::vector<int> table = RingMetrics::satSeatTable(petals);
    addEachFreeSeat(table, kAddPetalSeats, [&](int seat) {
        petals.push_back(kept.make(seat, state_.revealedPetalSeatSlots.contains(seat)));
    });
    return petals;
}

// True for a faceless pill marked by withAddSeats as well as for an unrevealed placeholder; an
// index outside the list gives false.
bool EditMode::isInvisibleAddSeat(int index) const {
    if (!model() || index < 0) return false;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    if (index >= static_cast<int>(rows.size())) return false;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    return pill.isAddSeat && pill.isFaceless();
}

// Handles a direction key that lands on a gap: finds its seat, then reveals the Add pill there or
// puts away one revealed elsewhere. At most the seat is remembered; the pill itself is added later
// by fillPendingAddSeat.
void EditMode::offerToFillSeat(int index, ArrangeSurface surface) {
    // 1. Clicks and crossings on a gap do nothing.
    if (!ringHand().directionKeyFiring()) {
        DebugLog::write("[ADDSEAT] not a direction key — the gap stays inert");
        return;
    }
    // 2, 3.
    if (!model()) return;
    KestramondModel& m = *model();
    const bool root = surface == ArrangeSurface::root;
    const std::vector<SliceConfig>& list = root ? m.slices.peek() : m.satelliteSlices.peek();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    const SliceConfig& pill = list[static_cast<std::size_t>(index)];
    if (!pill.isAddSeat) return;
    int seat = 0;
    // The pill's own slot decides. Only a pill without one is looked up by its index in a table
    // worked out from the list.
    if (pill.slot) {
        seat = *pill.slot;
    } else {
        const std::vector<int> table =
            root ? DualList::slotTable(list, kAddRootSeats) : RingMetrics::satSeatTable(list);
        if (index >= static_cast<int>(table.size())) return;
        seat = table[static_cast<std::size_t>(index)];
    }
    // 4 to 6.
    std::set<int>& revealed = root ? state_.revealedAddSeatSlots : state_.revealedPetalSeatSlots;
    // Root and folder are each judged by their own set. Only a reveal goes on past the switch; a
    // dismissal shows nothing new, so the gap just aimed at needs another key press. On
    // `openEditor` the remembered seat is left waiting.
    switch (AddSeat::step(revealed.contains(seat), !revealed.empty())) {
        case AddSeat::Step::openEditor:
            return;
        case AddSeat::Step::dismiss:
            DebugLog::write("[ADDSEAT] another gap → the Add pill is put away, nothing revealed");
            hideRevealedAddSeats();
            return;
        case AddSeat::Step::reveal:
            break;
    }
    // 7, 8.
    if (root) {
        rememberAddSeat(seat, false);
        // Putting a pill away leaves the strand cut at its index; a reveal at that same index has
        // to lift the cut.
        if (m.strandCut.peek() == index) m.strandCut = std::nullopt;
        revealed.insert(seat);
        DebugLog::write("[ADDSEAT] slot " + std::to_string(seat) + " reveals its Add pill");
        syncVisibleSlicesFromConfig();
    } else {
        // The seat joins the set before the list is rebuilt, since withPetalAddSeats reads the set
        // to choose each placeholder's face.
        revealed.insert(seat);
        rememberAddSeat(seat, true);
        DebugLog::write("[ADDSEAT] folder seat " + std::to_string(seat) + " reveals its Add pill");
        m.satelliteSlices = withPetalAddSeats(m.satelliteSlices.peek());
    }
    // 9.
    ringCues().hoverCue("addSeat", "hover", true);
}

// Notes the ring being edited along with the seat, so the fill goes to the ring the seat was
// revealed in. With no such ring an older note is dropped too, and a later fill adds nothing.
void EditMode::rememberAddSeat(int slot, bool inFolder) {
    const std::optional<LayerRef> ref = arrangeMode().currentEditRef();
    if (!ref) {
        state_.pendingAddSeat.reset();
        return;
    }
    state_.pendingAddSeat = EditState::PendingAddSeat{slot, *ref, inFolder};
}

// Puts away one surface per call, the folder before the root. The remembered seat is dropped in
// every case, even when nothing was revealed; then the call ends without a cue.
void EditMode::hideRevealedAddSeats() {
    // 1.
    state_.pendingAddSeat.reset();
    if (!model()) return;
    KestramondModel& m = *model();
    if (!state_.revealedPetalSeatSlots.empty()) {
        // 2.
        state_.revealedPetalSeatSlots.clear();
        ringHand().setHovered(ArrangeSurface::satellite, std::nullopt, false);
        m.satelliteSlices = withPetalAddSeats(m.satelliteSlices.peek());
    } else if (!state_.revealedAddSeatSlots.empty()) {
        // 3. Its goo strand to the hub is cut while it goes.
        const std::vector<SliceConfig>& rows = m.slices.peek();
        // Has to look before the set is cleared, as the set is what tells the revealed pill from
        // the other gaps.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].isAddSeat && rows[i].slot &&
                state_.revealedAddSeatSlots.contains(*rows[i].slot)) {
                m.strandCut = static_cast<int>(i);
                break;
            }
        state_.revealedAddSeatSlots.clear();
        ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
        syncVisibleSlicesFromConfig();
    } else {
        return;
    }
    // 4.
    ringCues().hoverCue("addSeatAway", "hover", true);
}

// Returns true when the aim was used up by putting the Add pill away, so nothing else should fire.
// Aiming at the revealed pill itself returns false and lets it through; an index outside the list
// counts as aiming elsewhere.
bool EditMode::addSeatRevealAbsorbs(int index) {
    if (state_.revealedAddSeatSlots.empty() || !model()) return false;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    if (index >= 0 && index < static_cast<int>(rows.size())) {
        const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
        if (pill.isAddSeat && pill.slot && state_.revealedAddSeatSlots.contains(*pill.slot))
            return false;
    }
    DebugLog::write("[ADDSEAT] aimed elsewhere → the Add pill is put away, nothing fired");
    hideRevealedAddSeats();
    return true;
}

// The same test for a folder's petals. Since hideRevealedAddSeats takes the folder first, a seat
// revealed on the root is left as it is.
bool EditMode::petalRevealAbsorbs(int index) {
    if (state_.revealedPetalSeatSlots.empty() || !model()) return false;
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    if (index >= 0 && index < static_cast<int>(petals.size())) {
        const SliceConfig& pill = petals[static_cast<std::size_t>(index)];
        if (pill.isAddSeat && pill.slot && state_.revealedPetalSeatSlots.contains(*pill.slot))
            return false;
    }
    DebugLog::write(
        "[ADDSEAT] aimed elsewhere in the folder → the Add pill is put away, nothing fired");
    hideRevealedAddSeats();
    return true;
}

void EditMode::fillPendingAddSeat() {
    if (!state_.pendingAddSeat) {
        DebugLog::write("[ADDSEAT] no seat is waiting — nothing added");
        return;
    }
    // The note is emptied before the pill is added, so one reveal leads to one attempt at most,
    // even if the seat turns out to be taken.
    const EditState::PendingAddSeat pending = *std::exchange(state_.pendingAddSeat, std::nullopt);
    addPill(pending.slot, pending.ref, pending.inFolder);
}

// Works on copies of the saved list and writes them back only once the seat has accepted the
// blank, so each early return leaves the saved ring untouched.
void EditMode::addPill(int slot, const LayerRef& ref, bool inFolder) {
    // 1. The ring the seat belongs to.
    std::vector<SliceConfig> layer;
    std::optional<platform::Uuid> folderID;
    std::vector<SliceConfig> list;
    if (inFolder) {
        const std::optional<int> parent = model() ? model()->satelliteParent.peek() : std::nullopt;
        const std::vector<SliceConfig>& rows =
            model() ? model()->slices.peek() : std::vector<SliceConfig>{};
        if (!parent || *parent < 0 || *parent >= static_cast<int>(rows.size())) return;
        folderID = rows[static_cast<std::size_t>(*parent)].id;
        // A folder's children sit inside the lane's own list, so the whole lane is read here and
        // written back with the changed children.
        layer = arrangeMode().laneSlices(ref);
        const std::optional<std::vector<SliceConfig>> children =
            ArrangeMode::childrenOf(*folderID, layer);
        // The folder on screen may have no entry with children in the saved lane; then nothing is
        // added.
        if (!children) return;
        list = *children;
    } else {
        list = arrangeMode().ringSlices(ref);
    }
    // 2, 3.
    const SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    // Changes `list` in place on success; the number of seats is 7 in a folder and 8 on the root.
    if (!DualList::arriveMain(list, inFolder ? kAddPetalSeats : kAddRootSeats, blank, slot)) {
        // 4.
        DebugLog::write("[ADDSEAT] slot " + std::to_string(slot) +
                        " refused the arrival (engine R4)");
        FiredToast::showInfo("That seat is taken", kAddTakenHold, false);
        return;
    }
    // 5. The seat still counts as revealed while the root is rebuilt: the new blank shows as the
    // Add pill.
    if (inFolder) {
        // Only changes the local copy of the lane; the next line is what saves it.
        ArrangeMode::setChildren(*folderID, layer, list);
        arrangeMode().writeLaneSlices(ref, layer);
    } else {
        arrangeMode().writeRingSlices(ref, list);
    }
    // With the ring hidden, the pill is saved and the editor still opens; only the lists on screen
    // are left alone.
    if (model() && session().isVisible()) {
        if (inFolder) {
            model()->satelliteSlices = withPetalAddSeats(list);
            state_.revealedPetalSeatSlots.erase(slot);
        } else {
            model()->slices = withAddSeats(ArrangeMode::rowNormalized(list));
            ringComposition().refreshFixedSlots();
            state_.revealedAddSeatSlots.erase(slot);
        }
    }
    // 6, 7.
    DebugLog::write("[ADDSEAT] slot " + std::to_string(slot) + " → the Add pill window");
    // The id is that of the blank just saved, which is how the editor finds the new pill.
    presentPillEditor(blank.id, EditorRoute{EditorRoute::Face::main, blank.id});
}

// Only empties the set: no list is rebuilt, no cue plays and the remembered seat stays.
// hideRevealedAddSeats is the way to put a visible Add pill away.
void EditMode::clearRevealedAddSeats() {
    state_.revealedAddSeatSlots.clear();
}

void EditMode::clearRevealedPetalSeats() {
    state_.revealedPetalSeatSlots.clear();
}

}  // namespace kestramond
