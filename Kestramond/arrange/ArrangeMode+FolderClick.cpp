// Clicks in arrange mode while a folder is open: a delete badge, a petal or its alternative's box
// (the editor), the link badge between them, an empty seat box (a new pill), the folder's pencil,
// the hubs (step out or leave), or the space outside the ring (close). And the one hit test of
// the boxes drawn on empty seats and shelf spots, on the root ring and on the open folder.

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeExit.h"
#include "KestramondCore/arrange/ArrangeFolderWrap.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

namespace {

// Hit radii, in screen points, around the centre of a delete or pencil badge and of a link badge.
// A click exactly on the radius still counts.
constexpr double kFolderClickBadge = 18;
constexpr double kFolderClickLink = 12;
// The seat loop in emptySeatBox runs over seats 0 to 6 of the open folder.
constexpr int kFolderClickSeats = 7;

platform::Point folderClickUnit(platform::Point from, platform::Point to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    // The floor keeps the division defined when both points coincide. The result is then (0, 0),
    // so anything placed outward from such a point lands on the point itself.
    const double l = std::max(std::hypot(dx, dy), 0.001);
    return {dx / l, dy / l};
}

// The spot `p + 30` beyond `seat` on the line from `centre` through it.
platform::Point folderClickShelf(platform::Point centre, platform::Point seat, double pill) {
    const platform::Point u = folderClickUnit(centre, seat);
    // Distances add up along one line: a seat 100 from the centre with a pill of 50 puts the shelf
    // spot 180 from the centre, 80 beyond the seat.
    const double d = seat.distance(centre) + pill + 30;
    return {centre.x + u.x * d, centre.y + u.y * d};
}

}  // namespace

void ArrangeMode::openEditorByClick(const platform::Uuid& id, EditorRoute::Face face) {
    editMode().openEditorByClick(id, EditorRoute{face, id});
}

// Turns a hit box into a key by surface, seat and shelf flag. The box's value is a row index for
// some kinds and already a seat for others, so each case converts only where it must. The result
// is empty without a model.
std::optional<EmptySeatKey> ArrangeMode::emptySeatKey(const EmptySeatBox& box) const {
    using Kind = EmptySeatBox::Kind;
    if (!model()) return std::nullopt;
    switch (box.kind) {
        case Kind::revealed:
            // A revealed seat has no stored value: it stands at seat 0 when it opens at the start,
            // otherwise just after the last petal, so 4 petals give seat 4.
            return EmptySeatKey{
                ArrangeSurface::satellite,
                box.atStart ? 0 : static_cast<int>(model()->satelliteSlices.peek().size()), false};
        case Kind::satSeat:
            return EmptySeatKey{ArrangeSurface::satellite, box.value, false};
        // The value is the row of the blank petal, which need not equal its seat, hence the lookup
        // through satRowSeat.
        case Kind::satBlank:
            return EmptySeatKey{ArrangeSurface::satellite, ringFolders().satRowSeat(box.value),
                                false};
        case Kind::satShelf:
            return EmptySeatKey{ArrangeSurface::satellite, box.value, true};
        case Kind::rootSeat: {
            const int i = box.value;
            // The value is a row. With a fixed table {2, 0}, row 1 becomes seat 0; without a
            // table, or for a row beyond its end, the row number itself serves as the seat.
            const int seat = RingMetrics::fixedSlotTable && i >= 0 &&
                                     i < static_cast<int>(RingMetrics::fixedSlotTable->size())
                                 ? (*RingMetrics::fixedSlotTable)[static_cast<std::size_t>(i)]
                                 : i;
            return EmptySeatKey{ArrangeSurface::root, seat, false};
        }
        case Kind::rootShelf:
            return EmptySeatKey{ArrangeSurface::root, box.value, true};
    }
    return std::nullopt;
}

// Finds the empty box under a point, on the root ring when no folder is open and on the open
// folder otherwise. The first match wins, so the order of the tests decides where boxes overlap.
// Nothing is hit outside arrange editing. It changes no state, and the click handler acts on the
// returned kind.
std::optional<ArrangeMode::EmptySeatBox> ArrangeMode::emptySeatBox(platform::Point at) const {
    using Kind = EmptySeatBox::Kind;
    if (!model() || !model()->editArrangeMode.peek()) return std::nullopt;
    const KestramondModel& m = *model();
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // A point that could not be computed never hits. The radius is half a pill, edge included:
    // with a pill of 50, a click 25 away hits.
    const auto hit = [&](const std::optional<platform::Point>& p) {
        return p && p->distance(at) <= pill / 2;
    };

    // This branch returns on every path, so the root boxes and the folder's boxes are never tested
    // in the same call.
    if (!m.satelliteParent.peek()) {
        if (!panel()) return std::nullopt;
        const platform::Rect frame = panel()->frame();
        const platform::Point centre(frame.midX(), frame.midY());
        const std::vector<SliceConfig>& rows = m.slices.peek();
        // Seats come before shelf spots. The box carries the row, not the seat; emptySeatKey
        // translates it later.
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (ringHand().rootSeatIsEmpty(rows[static_cast<std::size_t>(i)], i, rows) &&
                hit(arrangeDrag().restingRootScreenPoint(i)))
                return EmptySeatBox{Kind::rootSeat, i};
        // Shelf seats held by alternatives. An alternative with its own slot holds that one;
        // otherwise it holds the seat of its pill, from the fixed table or, lacking an entry, the
        // row number. With a table {2, 5}, an alternative of row 1 without a slot holds shelf 5.
        std::set<int> taken;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const std::optional<SliceConfig> alt = rows[static_cast<std::size_t>(i)].altAction();
            if (!alt) continue;
            if (alt->slot)
                taken.insert(*alt->slot);
            else if (RingMetrics::fixedSlotTable &&
                     i < static_cast<int>(RingMetrics::fixedSlotTable->size()))
                taken.insert((*RingMetrics::fixedSlotTable)[static_cast<std::size_t>(i)]);
            else
                taken.insert(i);
        }
        // Shelf spots of the eight root seats, 0 to 7. A spot is offered whether or not a pill
        // stands on the seat below it; only another alternative on it rules it out.
        for (int s = 0; s < 8; ++s) {
            if (taken.contains(s)) continue;
            const std::optional<platform::Point> seat = slotScreenPoint(s);
            if (seat && hit(folderClickShelf(centre, *seat, pill)))
                return EmptySeatBox{Kind::rootShelf, s};
        }
        return std::nullopt;
    }

    const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
    const int count = static_cast<int>(petals.size());
    // The revealed seat needs a free place, so it is tested only up to 6 petals; with 7 the folder
    // is full.
    if (m.satRevealGhost.peek() && count <= 6) {
        if (const std::optional<RingFolders::BloomScreen> bloom =
                ringFolders().satBloomScreen(true, std::nullopt, std::nullopt)) {
            // The extra place comes first or right after the petals. If the layout has no such
            // centre, the folder's own centre stands in, which keeps the index within the vector.
            const int index = m.satRevealAtStart.peek() ? 0 : count;
            const platform::Point p = index < static_cast<int>(bloom->g.petalCenters.size())
                                          ? bloom->g.petalCenters[static_cast<std::size_t>(index)]
                                          : bloom->g.center;
            // The revealed seat answers on its petal place and on its shelf spot alike. The value
            // is 0 in both cases, and only the start flag tells which end was meant.
            if (hit(bloom->toScreen(p)) ||
                hit(arrangeShelfScreenPoint(ArrangeSurface::satellite,
                                            ringFolders().satRowSeat(index))))
                return EmptySeatBox{Kind::revealed, 0, m.satRevealAtStart.peek()};
        }
    }
    // Maps each seat to the row standing on it; a row past the table's end counts as standing on
    // its own index. If two rows share a seat, the later one is kept. Alternatives are collected
    // alongside, by their own slot or else by their petal's seat.
    const std::vector<int>& table = RingMetrics::satSeatTable(petals);
    std::map<int, int> rowAt;
    std::set<int> shelfTaken;
    for (int i = 0; i < count; ++i) {
        const int seat =
            i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : i;
        rowAt[seat] = i;
        if (const std::optional<SliceConfig> alt = petals[static_cast<std::size_t>(i)].altAction())
            shelfTaken.insert(alt->slot.value_or(seat));
    }
    const std::optional<RingFolders::BloomScreen> bloom =
        ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    // Without a layout there is no centre to measure outward from, so the shelf tests below fail
    // while the seat tests still run.
    const std::optional<platform::Point> centre =
        bloom ? std::optional<platform::Point>(bloom->toScreen(bloom->g.center)) : std::nullopt;
    for (int s = 0; s < kFolderClickSeats; ++s) {
        const auto row = rowAt.find(s);
        const bool occupied = row != rowAt.end();
        const std::optional<platform::Point> seat = ringFolders().satSeatScreenPoint(s);
        // A seat is open when no petal stands on it or when its petal counts as empty. The two
        // cases return different kinds, because a blank petal is filled in place (value is its
        // row) while a bare seat needs a new pill (value is the seat).
        if (!occupied || ringHand().satSeatIsEmpty(petals[static_cast<std::size_t>(row->second)])) {
            if (hit(seat))
                return occupied ? EmptySeatBox{Kind::satBlank, row->second}
                                : EmptySeatBox{Kind::satSeat, s};
        }
        // Tested for occupied seats too, so a petal without an alternative still offers the box
        // for one.
        if (!shelfTaken.contains(s) && seat && centre &&
            hit(folderClickShelf(*centre, *seat, pill)))
            return EmptySeatBox{Kind::satShelf, s};
    }
    return std::nullopt;
}

// Handles one click by testing targets in a fixed order and stopping at the first that takes it.
// The order matters because targets overlap: questions and buttons on top come first, then petals
// with their badges, empty boxes, the pencil, the hubs, and last the space outside. It needs an
// open folder whose parent index is valid and whose pill has a place on screen; otherwise the
// click is ignored.
void ArrangeMode::handleSatArrangeClick(platform::Point at) {
    using Kind = EmptySeatBox::Kind;
    if (!panel() || !model()) return;
    KestramondModel& m = *model();
    const std::optional<int> parent = m.satelliteParent.peek();
    const std::vector<SliceConfig>& roots = m.slices.peek();
    if (!parent || *parent < 0 || *parent >= static_cast<int>(roots.size())) return;
    const std::optional<platform::Point> folderPoint = ringGeometry().pillScreenPoint(*parent);
    if (!folderPoint) return;
    // A copy, so its label and id stay usable whatever happens to the model's root list later in
    // the call.
    const SliceConfig folder = roots[static_cast<std::size_t>(*parent)];
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // Offset from a pill's centre to its delete badge: with a pill of 50 it is (-21, 21). The
    // pencil of the folder uses the same size with a positive x, on the other side.
    const platform::Point badge(-0.42 * pill, 0.42 * pill);

    // 1, 2.
    if (m.arrangeDeleteAsk.peek()) {
        // While the delete question is up, every click goes to it and nothing beneath can react.
        answerArrangeDelete(at);
        return;
    }
    if (const std::optional<ArrangeBarAction> action = arrangeUndoButtonHit(at)) {
        performArrangeBarAction(*action);
        return;
    }

    // 3. The nearest link badge.
    const std::vector<SliceConfig> petals = m.satelliteSlices.peek();
    const auto petalPoint = [&](int i) {
        return ringFolders().satellitePillScreenPoint(i, std::nullopt, std::nullopt);
    };
    const auto outward = [&](platform::Point p) { return folderClickUnit(*folderPoint, p); };
    // Distance from the click to the closest link badge of the whole folder, taken before any
    // petal is handled, since a delete badge may lie near a neighbour's link badge. It stays
    // infinite when no petal has an alternative, so delete badges then have no rival.
    double linkD = std::numeric_limits<double>::infinity();
    for (int i = 0; i < static_cast<int>(petals.size()); ++i) {
        const std::optional<platform::Point> p = petalPoint(i);
        if (!petals[static_cast<std::size_t>(i)].altAction() || !p) continue;
        const platform::Point u = outward(*p);
        // With a pill of 50 the link badge sits 41 out from the petal's centre, on the line away
        // from the folder's pill.
        const double r = pill / 2 + 16;
        linkD = std::min(linkD, platform::Point(p->x + u.x * r, p->y + u.y * r).distance(at));
    }

    // 4. The petals, in list order.
    for (int i = 0; i < static_cast<int>(petals.size()); ++i) {
        const SliceConfig& petal = petals[static_cast<std::size_t>(i)];
        const std::optional<platform::Point> p = petalPoint(i);
        // Blank petals show no badges or content to click; step 5 handles them as empty seats.
        if (!p || ringHand().satSeatIsEmpty(petal)) continue;
        const double delD = (*p + badge).distance(at);
        // The delete badge wins only when strictly nearer than every link badge. At 10 against 12
        // it asks for the deletion; at 12 against 12 the click goes on to the later tests.
        if (delD <= kFolderClickBadge && delD < linkD) {
            askArrangeDelete(false, i, true, petal.label);
            return;
        }
        const platform::Point u = outward(*p);
        // Centre of the alternative's box, 80 beyond the petal's centre for a pill of 50.
        const platform::Point box(p->x + u.x * (pill + 30), p->y + u.y * (pill + 30));
        if (const std::optional<SliceConfig> alt = petal.altAction()) {
            const double altDelD = (box + badge).distance(at);
            // The alternative's badge follows the same rule. When it yields, nothing returns here:
            // the tests below still get the click.
            if (altDelD <= kFolderClickBadge) {
                if (altDelD < linkD) {
                    askArrangeDelete(true, i, true, alt->label);
                    return;
                }
                DebugLog::write(logText(
                    "[ARRANGE] ⌥ delete badge yielded to the link badge (del %.0f ≥ link %.0f)",
                    altDelD, linkD));
            }
        }
        if (p->distance(at) <= pill / 2) {
            // In folder mode a click first tries to wrap the pill. When folderModeWrap returns
            // false it has changed nothing, and the click opens the editor as usual.
            if (m.arrangeFolderMode.peek() &&
                folderModeWrap(petal.id, ArrangeFolderWrap::Face::main, ArrangeSurface::satellite))
                return;
            DebugLog::write("[ARRANGE] sat petal click → editor (.main), pill " +
                            petal.id.toString());
            // The claim comes before the editor opens, in the same order as for blank seats and
            // shelf boxes further down.
            arrangeDrag().claimFolderBlank(petal);
            openEditorByClick(petal.id, EditorRoute::Face::main);
            return;
        }
        if (box.distance(at) <= pill / 2) {
            if (m.arrangeFolderMode.peek() &&
                folderModeWrap(petal.id, ArrangeFolderWrap::Face::alt, ArrangeSurface::satellite))
                return;
            DebugLog::write("[ARRANGE] sat ⌥ click → editor (.alt), pill " + petal.id.toString());
            openEditorByClick(petal.id, EditorRoute::Face::alt);
            return;
        }
        // The badge cannot overlap its own petal or box. With a pill of 50 it covers 29 to 53 from
        // the petal's centre, while the petal ends at 25 and the box begins at 55. The gaps stay
        // the same for other pill sizes.
        const double linkR = pill / 2 + 16;
        if (platform::Point(p->x + u.x * linkR, p->y + u.y * linkR).distance(at) <=
            kFolderClickLink) {
            // The edit gets its own list of rows, so the petal is found again by id rather than by
            // the index used in this loop. The id is copied into the lambda for that.
            const platform::Uuid id = petal.id;
            arrangeEngine(
                ArrangeSurface::satellite, true, true,
                [id](std::vector<SliceConfig>& rows, int slotCount) {
                    const auto k = std::find_if(rows.begin(), rows.end(),
                                                [&id](const SliceConfig& r) { return r.id == id; });
                    if (k == rows.end()) {
                        DebugLog::write(
                            "[ARRANGE] sat link click — no such petal; nothing toggled");
                        return false;
                    }
                    // The engine names a pair by seat, not by list position, so the row's index is
                    // looked up in the slot table. With a table {3, 0}, the second petal toggles
                    // at 0.
                    const std::vector<int> table = DualList::slotTable(rows, slotCount);
                    const std::size_t index = static_cast<std::size_t>(k - rows.begin());
                    const int row = index < table.size() ? table[index] : static_cast<int>(index);
                    const bool toggled = DualList::toggleLink(rows, slotCount, row);
                    DebugLog::write("[ARRANGE] sat link toggle row=" + std::to_string(row) + " → " +
                                    (toggled ? "linked/unlinked" : "REFUSED by the engine"));
                    // The result is handed to the engine as the outcome of the edit, so a refused
                    // toggle is reported as no change.
                    return toggled;
                });
            return;
        }
    }

    // 5. The boxes of empty seats.
    if (const std::optional<EmptySeatBox> box = emptySeatBox(at)) {
        switch (box->kind) {
            case Kind::revealed:
                DebugLog::write(std::string("[ARRANGE] sat revealed ") +
                                (box->atStart ? "START" : "end") + " seat click → add pill");
                // No seat is passed; the start flag alone says at which end the pill is added.
                arrangeAddChild(std::nullopt, box->atStart, true, EditorRoute::Face::main);
                return;
            case Kind::satSeat:
                DebugLog::write("[ARRANGE] sat empty seat " + std::to_string(box->value) +
                                " click → add pill");
                arrangeAddChild(box->value, false, true, EditorRoute::Face::main);
                return;
            case Kind::satBlank: {
                // Here the value is an index into the petals, unlike the satSeat case, where it is
                // a seat.
                const SliceConfig& blank = petals[static_cast<std::size_t>(box->value)];
                DebugLog::write("[ARRANGE] sat blank seat " +
                                std::to_string(ringFolders().satRowSeat(box->value)) +
                                " click → fill it, pill " + blank.id.toString());
                arrangeDrag().claimFolderBlank(blank);
                openEditorByClick(blank.id, EditorRoute::Face::main);
                return;
            }
            case Kind::satShelf: {
                // A shelf box knows only its seat, so the petal on that seat is looked up first.
                // If one stands there, its alternative face opens; if not, a pill has to be added
                // before there is an alternative to edit.
                const std::vector<int>& table = RingMetrics::satSeatTable(petals);
                const SliceConfig* owner = nullptr;
                for (std::size_t i = 0; i < petals.size() && i < table.size() && !owner; ++i)
                    if (table[i] == box->value) owner = &petals[i];
                if (!owner) {
                    DebugLog::write("[ARRANGE] sat ⌥ box of empty seat " +
                                    std::to_string(box->value) +
                                    " click → a blank pill there, editor (.alt)");
                    arrangeAddChild(box->value, false, true, EditorRoute::Face::alt);
                    return;
                }
                DebugLog::write("[ARRANGE] sat ⌥ box of seat " + std::to_string(box->value) +
                                " click → editor (.alt), pill " + owner->id.toString());
                arrangeDrag().claimFolderBlank(*owner);
                openEditorByClick(owner->id, EditorRoute::Face::alt);
                return;
            }
            // These cannot come up here: a folder is open, so emptySeatBox took its folder branch.
            // They are listed to keep the switch complete.
            case Kind::rootSeat:
            case Kind::rootShelf:
                break;
        }
    }

    // 6. The open folder's pencil.
    if (platform::Point(folderPoint->x + 0.42 * pill, folderPoint->y + 0.42 * pill).distance(at) <=
        kFolderClickBadge) {
        DebugLog::write("[ARRANGE] open folder's pencil → editor, '" + folder.label + "'");
        openEditorByClick(folder.id, EditorRoute::Face::main);
        return;
    }

    // 7. The hubs.
    const platform::Rect frame = panel()->frame();
    const platform::Point centre(frame.midX(), frame.midY());
    std::optional<std::string> hub;
    // Both hubs get 6 points of slack. The folder's pill is tested first and so wins where the
    // circles meet; the choice changes only the logged reason, not what happens next.
    if (folderPoint->distance(at) <= pill / 2 + 6)
        hub = "folder hub click";
    else if (centre.distance(at) <= ConfigManager::shared().config().appearance.hubSize / 2 + 6)
        hub = "root hub click (folder arrange)";
    if (hub) {
        // A folder reached from the arranged root leads back to it and arranging goes on. A folder
        // arranged on its own has no such level to return to, so either hub ends arrange mode.
        if (arrangeDrag().dragState().folderArrangeFromRoot)
            arrangeStepOutOfFolder(*hub, ArrangeHand::stays);
        else
            leaveArrange(*hub);
        return;
    }

    // 8. Outside the ring.
    std::vector<platform::Point> drawn;
    if (const std::optional<RingFolders::BloomScreen> bloom =
            ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt)) {
        // Outside is judged against everything on show: the folder's places, filled or not, and
        // the resting root pills. Points that cannot be placed are left out.
        for (int s = 0; s < static_cast<int>(bloom->g.petalCenters.size()); ++s)
            if (const std::optional<platform::Point> p = ringFolders().satSeatScreenPoint(s))
                drawn.push_back(*p);
    }
    for (int i = 0; i < static_cast<int>(roots.size()); ++i)
        if (const std::optional<platform::Point> p = arrangeDrag().restingRootScreenPoint(i))
            drawn.push_back(*p);
    // A click inside the ring that met no target ends here without any effect; only one clearly
    // outside closes.
    if (ArrangeExit::isOutside(at, centre, drawn, pill))
        closeFromArrangeOutside("folder outside click");
}

}  // namespace kestramond
