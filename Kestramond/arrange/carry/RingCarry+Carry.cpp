// The carried pill: lifted out of a copy of the stored rings, shown gone from its seat, the spot
// under the hand and whether it fits there, the way home, and the landing, the one place a carry
// writes (one rigid commit of the arrange engine). An emptied folder goes with its last pill.

#include <algorithm>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/carry/SpringCarryState.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/InfoCapsuleView.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/appkit/Window.h"

namespace kestramond {

namespace {

// The carried pill's ghost rides above the library column's.
constexpr platform::WindowLevel kCarryGhostLevel = 104;
// A spot counts within this many pill sizes of the hand.
constexpr double kCarryReach = 0.85;
constexpr double kCarryToastHold = 4;

// Finds the row by id among the given rows only; it does not look into their children or
// alternates. The result holds for this list as it stands: once a row is added or removed, look it
// up again.
std::optional<std::size_t> carryRowOf(const std::vector<SliceConfig>& rows,
                                      const platform::Uuid& id) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return i;
    return std::nullopt;
}

std::string carrySpotText(const CarryFit::Spot& spot) {
    return std::string(spot.kind == CarryFit::Spot::Kind::main ? "main(" : "shelf(") +
           std::to_string(spot.row) + ")";
}

}  // namespace

// Returned by value, so callers can lift and land pills in their own copy without touching the
// store. None when no layer is being edited.
std::optional<std::vector<SliceConfig>> RingCarry::storedRootPills() {
    const std::optional<LayerRef> ref = arrangeMode().currentEditRef();
    if (!ref) return std::nullopt;
    return arrangeMode().ringSlices(*ref);
}

// Puts a folder's children in order after a pill was taken out or landed, changing the list in
// place. The four steps run on each other's results and share one seat count, so keep their order
// and the constant together. Both the lift and the landing go through here, so a folder ends up
// tidied alike whichever way it changed.
void RingCarry::tidyFolderChildren(std::vector<SliceConfig>& children) {
    DualList::normalize(children, CarryFit::folderSeats, true);
    DualList::rehomeParkedAlts(children, CarryFit::folderSeats);
    DualList::compactParkedAlts(children, CarryFit::folderSeats);
    arrangeMode().promoteLoneAlts(children, CarryFit::folderSeats);
}

// Lifts the carried pill out of `pills` and returns it, or none when its host or folder is no
// longer there. The preview, the fit test and the commit all call this, so they agree on what the
// rings look like without the pill. For a folder origin the work is done on a copy of the
// children, which leaves `pills` as it was if the lift fails.
std::optional<SliceConfig> RingCarry::takeCarried(const CarryOrigin& origin, SatHover::Take take,
                                                  std::vector<SliceConfig>& pills) {
    if (origin.kind == CarryOrigin::Kind::root) {
        const auto row = carryRowOf(pills, origin.hostID);
        if (!row) return std::nullopt;
        return SatHover::lift(pills, static_cast<int>(*row), take);
    }
    const auto folderRow = carryRowOf(pills, origin.folderID);
    if (!folderRow || !pills[*folderRow].children) return std::nullopt;
    std::vector<SliceConfig> children = *pills[*folderRow].children;
    const auto host = carryRowOf(children, origin.hostID);
    if (!host) return std::nullopt;
    std::optional<SliceConfig> lifted = SatHover::lift(children, static_cast<int>(*host), take);
    if (!lifted) return std::nullopt;
    tidyFolderChildren(children);
    // Removing the emptied folder shifts the rows behind it, so callers must look up any other row
    // by id after this call, not before.
    if (CarryFit::folderEmptied(children))
        CarryFit::removeFolder(pills, static_cast<int>(*folderRow));
    else
        pills[*folderRow].children = std::move(children);
    return lifted;
}

// Describes the pill held by the running drag as a carry: where it came from, which part was
// taken, and the pill itself. It only reads, so a failure leaves the drag and the rings alone.
// None without a model, a held take, an edited layer or a matching host.
std::optional<RingCarry::HeldCarry> RingCarry::heldCarryForSpring() {
    const std::optional<SatHover::Take> take = arrangeDrag().dragState().springHeldTake;
    if (!model() || !take) return std::nullopt;
    const KestramondModel& m = *model();
    std::optional<std::vector<SliceConfig>> stored = storedRootPills();
    if (!stored) return std::nullopt;
    const std::vector<SliceConfig>& rows = m.slices.peek();
    // The drag's indices were noted earlier and the rows may have changed since, so each is
    // checked against the present rows before use.
    const auto within = [&rows](std::optional<int> i) {
        return i && *i >= 0 && *i < static_cast<int>(rows.size());
    };
    HeldCarry held;
    // A dragged main pill is asked for before a dragged alternate; both index the root rows, and
    // the take tells the two apart later.
    const std::optional<int> rootIndex =
        m.editDragIndex.peek() ? m.editDragIndex.peek() : m.editDragAltIndex.peek();
    if (within(rootIndex)) {
        held.move.origin = CarryOrigin::root(rows[static_cast<std::size_t>(*rootIndex)].id);
        held.surface = ArrangeSurface::root;
    } else {
        const std::optional<int> parent = m.satelliteParent.peek();
        if (!within(parent)) return std::nullopt;
        const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
        const SliceConfig* host = nullptr;
        // In an open folder the drag is known by id instead of index. A petal whose own id is
        // dragged wins; only without one is the petal sought whose first alternate is dragged, and
        // then that petal is the host.
        for (const SliceConfig& petal : petals)
            if (m.editDragSatID.peek() == petal.id) host = &petal;
        for (const SliceConfig& petal : petals)
            if (!host && petal.altActionBox && !petal.altActionBox->empty() &&
                m.editDragSatAltID.peek() == petal.altActionBox->front().id)
                host = &petal;
        if (!host) return std::nullopt;
        held.move.origin =
            CarryOrigin::folder(rows[static_cast<std::size_t>(*parent)].id, host->id);
        held.surface = ArrangeSurface::satellite;
    }
    held.move.take = *take;
    // The pill is lifted from the stored copy, not from the rows on screen, so the carry holds
    // what the store has. The copy is dropped afterwards; only the lifted pill is kept.
    std::optional<SliceConfig> lifted = takeCarried(held.move.origin, *take, *stored);
    if (!lifted) return std::nullopt;
    held.move.slice = std::move(*lifted);
    return held;
}

// The carry is built before the drag is abandoned, because it is read from the drag's own state.
// If it can't be built, the drag goes on untouched.
std::optional<SpringMove> RingCarry::takeHeldForSpring() {
    std::optional<HeldCarry> held = heldCarryForSpring();
    if (!held) return std::nullopt;
    arrangeDrag().abandonDragForSpring(held->surface);
    return std::move(held->move);
}

// Shows `pills` as the root ring without writing them to the store. An open folder is followed by
// its id: if it sat in row 3 and a row before it is gone, it is found again in row 2 and
// `satelliteParent` is set to 2. Its petals are then brought in line with its children.
void RingCarry::showRings(const std::vector<SliceConfig>& pills, const std::string& why) {
    if (!model()) return;
    KestramondModel& m = *model();
    // The id has to be taken before `m.slices` is replaced, since `satelliteParent` is an index
    // into the old rows.
    std::optional<platform::Uuid> open;
    if (const auto parent = m.satelliteParent.peek();
        parent && *parent >= 0 && *parent < static_cast<int>(m.slices.peek().size()))
        open = m.slices.peek()[static_cast<std::size_t>(*parent)].id;
    arrangeDrag().publishReorder([&] {
        m.slices = ArrangeMode::rowNormalized(pills);
        ringComposition().refreshFixedSlots();
        if (!open) return;
        const auto now = carryRowOf(m.slices.peek(), *open);
        if (!now) return;
        writeChanged(m.satelliteParent, static_cast<int>(*now));
        // `now` counts in the normalized rows on screen, so the folder's row in `pills` is looked
        // up separately.
        const auto given = carryRowOf(pills, *open);
        if (!given || !pills[*given].children) return;
        const std::vector<SliceConfig>& children = *pills[*given].children;
        const std::vector<SliceConfig>& shown = m.satelliteSlices.peek();
        // Petals are compared by id and order alone; with the same ids in the same order the shown
        // list is not assigned again.
        const bool same = std::equal(children.begin(), children.end(), shown.begin(), shown.end(),
                                     [](const SliceConfig& a, const SliceConfig& b) {
                                         return a.id == b.id;
                                     });
        if (!same) m.satelliteSlices = children;
    });
    DebugLog::write("[CARRY] the rings on screen: " + why);
}

// Shows the rings as they would be without the carried pill. The store is not written, which is
// why a dismissed carry only has to show the stored rings again. `springMove` must be set before
// the call.
void RingCarry::showCarriedGone() {
    const std::optional<SpringMove>& move = springCarry_.springMove;
    if (!move || !model()) return;
    const std::optional<ArrangeMode::ArrangeStore> store =
        arrangeMode().arrangeStore(ArrangeSurface::root);
    std::optional<std::vector<SliceConfig>> pills = storedRootPills();
    if (!store || !pills) return;
    // Only the gap left in `pills` matters here; the lifted pill itself is already in the carry.
    if (!takeCarried(move->origin, move->take, *pills)) return;
    if (store->settle) store->settle(*pills);
    showRings(*pills, "'" + move->slice.label + "' is in the hand — its seat shows empty");
}

// Names the seat nearest the hand, on the open folder if there is one and otherwise on the root
// ring. It judges distance only; whether the pill fits there is decided by `carryTarget`.
std::optional<RingCarry::CarrySpot> RingCarry::carrySpot(platform::Point at) {
    if (!model()) return std::nullopt;
    const KestramondModel& m = *model();
    CarrySpot out;
    const auto parent = m.satelliteParent.peek();
    if (parent && *parent >= 0 && *parent < static_cast<int>(m.slices.peek().size())) {
        out.dest = CarryDest::folder(m.slices.peek()[static_cast<std::size_t>(*parent)].id);
        out.surface = ArrangeSurface::satellite;
    }
    const ArrangeDrag::DropTargets targets =
        arrangeDrag().arrangeDropTargets(out.surface, at, false);
    // The reach grows with the pill size: at a size of 60 a spot counts up to 51 away.
    const double reach = kCarryReach * ConfigManager::shared().config().appearance.pillSize;
    // The shelf wins only when the hand is at the shelf's radius and the shelf spot is no farther
    // than the main one, so a tie goes to the shelf.
    if (targets.shelf && targets.atShelfRadius && targets.shelf->d <= reach &&
        (!targets.main || targets.shelf->d <= targets.main->d)) {
        out.spot = CarryFit::Spot::shelf(targets.shelf->ord);
        return out;
    }
    if (targets.main && targets.main->d <= reach) {
        out.spot = CarryFit::Spot::main(targets.main->ord);
        return out;
    }
    return std::nullopt;
}

// A rehearsal of the landing on a copy of the stored rings: the pill is lifted, then landed at the
// spot under the hand, and the spot is returned only if that works. Lifting first matters, as the
// pill's own seat must not count as taken. `applyCarry` repeats the same steps for real, so a
// change to one belongs in the other.
std::optional<RingCarry::CarryTarget> RingCarry::carryTarget(const SpringMove& move,
                                                              platform::Point at) {
    const std::optional<CarrySpot> spot = carrySpot(at);
    if (!spot) return std::nullopt;
    std::optional<std::vector<SliceConfig>> pills = storedRootPills();
    if (!pills) return std::nullopt;
    std::optional<SliceConfig> lifted = takeCarried(move.origin, move.take, *pills);
    if (!lifted) return std::nullopt;
    // The old seat number is cleared so that the spot, not the former place, decides where the
    // pill goes.
    lifted->slot.reset();
    if (spot->dest.kind == CarryDest::Kind::root) {
        const int seats = arrangeMode().arrangeSpec(ArrangeSurface::root).slotCount;
        if (!CarryFit::land(*pills, seats, std::move(*lifted), spot->spot)) return std::nullopt;
        return CarryTarget{spot->dest, spot->spot};
    }
    // Looked up after the lift, which may have removed a folder. If the hand is over the very
    // folder that the lift emptied, there is no row and so no target.
    const auto folderRow = carryRowOf(*pills, spot->dest.id);
    if (!folderRow) return std::nullopt;
    std::vector<SliceConfig> children =
        (*pills)[*folderRow].children.value_or(std::vector<SliceConfig>{});
    if (!CarryFit::land(children, CarryFit::folderSeats, std::move(*lifted), spot->spot))
        return std::nullopt;
    return CarryTarget{spot->dest, spot->spot};
}

// The screen point a dismissed pill flies back to. The store still holds the pill during a carry,
// so its seat can be read from the stored rings. None when the host or folder is no longer found
// there.
std::optional<platform::Point> RingCarry::carryHomePoint(const SpringMove& move) {
    if (!model()) return std::nullopt;
    const KestramondModel& m = *model();
    const std::optional<std::vector<SliceConfig>> pills = storedRootPills();
    if (!pills) return std::nullopt;
    const int seats = arrangeMode().arrangeSpec(ArrangeSurface::root).slotCount;
    const std::vector<int> table = DualList::slotTable(*pills, seats);
    // A pill from a folder goes to the centre of the bloom while that folder is open; if it is
    // closed or has no bloom, it goes to the folder's own seat on the ring.
    if (move.origin.kind == CarryOrigin::Kind::folder) {
        const auto parent = m.satelliteParent.peek();
        if (parent && *parent >= 0 && *parent < static_cast<int>(m.slices.peek().size()) &&
            m.slices.peek()[static_cast<std::size_t>(*parent)].id == move.origin.folderID)
            if (const auto bloom =
                    ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt))
                return bloom->toScreen(bloom->g.center);
        const auto row = carryRowOf(*pills, move.origin.folderID);
        if (!row) return std::nullopt;
        return arrangeMode().slotScreenPoint(table[*row]);
    }
    const auto row = carryRowOf(*pills, move.origin.hostID);
    if (!row) return std::nullopt;
    if (move.take == SatHover::Take::altOnly) {
        const SliceConfig& host = (*pills)[*row];
        // An alternate may have its own shelf seat. Without one it uses its host's: if the host
        // sits at seat 4, the pill flies to shelf point 4.
        const std::optional<int> own =
            host.altActionBox && !host.altActionBox->empty() ? host.altActionBox->front().slot
                                                             : std::nullopt;
        return arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root,
                                                     own.value_or(table[*row]));
    }
    return arrangeMode().slotScreenPoint(table[*row]);
}

// Moves the ghost to the hand, along with a partner pill if the drag finds one for this spot. The
// level is set after `follow` on each call, and only if there is a panel by then.
void RingCarry::ghostFollows(const SliceConfig& pill, platform::Point at,
                             const std::optional<std::string>& note) {
    const ArrangeSurface surface =
        model() && model()->satelliteParent.peek() ? ArrangeSurface::satellite : ArrangeSurface::root;
    std::optional<GhostPartner> partner;
    if (auto found = arrangeDrag().ghostPartner(surface, pill, at))
        partner = GhostPartner{std::move(found->slice), found->at};
    PillLibraryPanel& library = PillLibraryPanel::shared();
    library.follow(pill, at, partner, note);
    if (library.ghostPanel) library.ghostPanel->setLevel(kCarryGhostLevel);
}

// Ends the carry at the hand's position, either by landing the pill or by sending it home. False
// means only that nothing was carried; a dismissed or refused landing still returns true, as the
// release was used up.
bool RingCarry::endSpringMove(platform::Point at) {
    if (!springCarry_.springMove) return false;
    // Copied because `springMove` is reset below, while the move is still needed for the landing
    // or the flight home.
    const SpringMove move = *springCarry_.springMove;
    // The target is worked out before the drag state is cleared.
    const std::optional<CarryTarget> target = carryTarget(move, at);
    springCarry_.springMove.reset();
    springCarry_.springBlocked.reset();
    arrangeDrag().clearLibraryDragState();
    if (!target) {
        Haptics::feel(HapticFeel::cancel);
        ghostFollows(move.slice, at, std::nullopt);
        const std::optional<platform::Point> home = carryHomePoint(move);
        // The flight may outlast this object, so the callback checks `alive` before it touches
        // `this`. The stored rings are shown again from that callback, not at once.
        std::weak_ptr<bool> alive = weakSelf();
        PillLibraryPanel::shared().flyHome(home, [this, alive] {
            if (alive.expired()) return;
            if (std::optional<std::vector<SliceConfig>> pills = storedRootPills())
                showRings(*pills, "back on the store");
        });
        DebugLog::write("[CARRY] dismissed — no room under the hand for '" + move.slice.label +
                        "'; it flies home" + (home ? "" : " (no home point: in place)") +
                        ", nothing moved");
        return true;
    }
    PillLibraryPanel::shared().hideGhost();
    const bool landed = applyCarry(move, target->dest, target->spot);
    DebugLog::write(std::string("[CARRY] ") + (landed ? "landed" : "refused") + " '" +
                    move.slice.label + "' (" + (CarryFit::isCouple(move.slice) ? "couple" : "single") +
                    ") → " + (target->dest.kind == CarryDest::Kind::root ? "the main menu" : "the folder") +
                    " " + carrySpotText(target->spot));
    return true;
}

// Commits the carry in one pass of the arrange engine, so lift and landing are stored together or
// not at all. After that it archives an origin folder that went with its last pill and brings an
// open destination folder up to date on screen. Returns whether the landing was committed.
bool RingCarry::applyCarry(const SpringMove& move, const CarryDest& dest,
                           const CarryFit::Spot& spot) {
    // Copied before the commit, since an emptied folder can't be read from the rings afterwards.
    std::optional<SliceConfig> originFolder;
    if (move.origin.kind == CarryOrigin::Kind::folder)
        if (const std::optional<std::vector<SliceConfig>> pills = storedRootPills())
            if (const auto row = carryRowOf(*pills, move.origin.folderID))
                originFolder = (*pills)[*row];
    std::optional<std::vector<SliceConfig>> landedChildren;
    const bool done = arrangeMode().arrangeEngine(
        ArrangeSurface::root, false, true,
        [&](std::vector<SliceConfig>& pills, int seats) {
            // The pill is lifted again from the engine's own list instead of using `move.slice`,
            // so it leaves its old place in the same edit that lands it.
            std::optional<SliceConfig> lifted = takeCarried(move.origin, move.take, pills);
            if (!lifted) return false;
            lifted->slot.reset();
            if (dest.kind == CarryDest::Kind::root)
                return CarryFit::land(pills, seats, std::move(*lifted), spot);
            // Must follow the lift: with the destination in row 4 and an emptied origin folder in
            // row 2, the destination is in row 3 by now.
            const auto row = carryRowOf(pills, dest.id);
            if (!row) return false;
            std::vector<SliceConfig> children =
                pills[*row].children.value_or(std::vector<SliceConfig>{});
            if (!CarryFit::land(children, CarryFit::folderSeats, std::move(*lifted), spot))
                return false;
            tidyFolderChildren(children);
            pills[*row].children = children;
            landedChildren = std::move(children);
            return true;
        });
    if (!done) {
        // The ring matches the configuration again.
        if (std::optional<std::vector<SliceConfig>> pills = storedRootPills())
            showRings(*pills, "back on the store");
        return false;
    }
    KestramondModel* m = model().get();
    // The origin folder missing from the rows after the commit means that the lift emptied it.
    if (originFolder && m && !carryRowOf(m->slices.peek(), originFolder->id)) {
        SliceConfig archived = *originFolder;
        // The copy dates from before the commit and still holds the pill that has just landed.
        // Alternates and children are cleared so that the history gets the bare folder and not a
        // second copy of that pill.
        archived.altActionBox.reset();
        archived.children = std::vector<SliceConfig>{};
        const RadialConfig& config = ConfigManager::shared().config();
        const std::optional<LayerRef> ref = arrangeMode().currentEditRef();
        PillLibrary::shared().archiveDeleted({archived},
                                             ref ? layerDisplayName(config, *ref) : "Main");
        InfoCapsuleView capsule;
        capsule.text = "Removed the empty folder '" +
                       (originFolder->label.empty() ? std::string("folder") : originFolder->label) +
                       "'";
        capsule.icon = "info.circle";
        capsule.style = InfoCapsuleView::Style::regular;
        FiredToast::present(capsule, kCarryToastHold, FiredToast::Placement::topCenter);
        DebugLog::write("[CARRY] the folder '" + originFolder->label +
                        "' left with its last pill — its seat is free (→ history)");
    }
    if (dest.kind == CarryDest::Kind::root || !landedChildren || !m) return true;
    // The commit may have moved the folder to another row, so its index is renewed before its
    // petals are replaced.
    if (const auto row = carryRowOf(m->slices.peek(), dest.id))
        writeChanged(m->satelliteParent, static_cast<int>(*row));
    arrangeDrag().publishReorder([&] { m->satelliteSlices = *landedChildren; });
    return true;
}

}  // namespace kestramond
