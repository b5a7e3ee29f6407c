// The edits that make folders while arranging: folder mode's wrap of a clicked pill (or its
// alternative), a carried pill dropped on another pill (a new folder of both) or on a folder
// (into it), and the one builder of a new folder around a pill. Each runs inside one engine
// edit; a refusal leaves the stored pills untouched.

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeFolderWrap.h"
#include "KestramondCore/arrange/CarryFit.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

namespace {

// Seats inside a folder. It limits how many children a drop may leave there and is passed to each
// fitting step in place of the outer ring's slot count.
constexpr int kFolderDropSeats = 7;

// The action type decides, not the children, so a folder that is still empty counts as one too.
bool folderDropIsFolder(const SliceConfig& pill) {
    return pill.actionType == "submenu";
}

// Gathers the facts about both faces for the verdict. The alternative's type is read only if there
// is one.
ArrangeFolderWrap::Verdict folderWrapVerdict(const SliceConfig& pill,
                                             ArrangeFolderWrap::Face face) {
    const std::optional<SliceConfig> alt = pill.altAction();
    return ArrangeFolderWrap::verdict(face, folderDropIsFolder(pill), pill.isFaceless(),
                                      alt.has_value(), alt && folderDropIsFolder(*alt));
}

// The first row standing on `seat`.
std::optional<std::size_t> folderDropRow(const std::vector<SliceConfig>& rows, int slotCount,
                                         int seat) {
    // Seats come from the computed table, not from the stored slot, which may be unset. Both
    // bounds are checked, as table and rows may differ in length.
    const std::vector<int> table = DualList::slotTable(rows, slotCount);
    for (std::size_t i = 0; i < table.size() && i < rows.size(); ++i)
        if (table[i] == seat) return i;
    return std::nullopt;
}

// A pill with every field at its new-pill default, named "New", opening as a folder.
SliceConfig folderDropShell(std::optional<int> seat) {
    SliceConfig folder;
    folder.label = "New";
    folder.actionType = "submenu";
    folder.slot = seat;
    return folder;
}

}  // namespace

// Builds the folder by value and leaves the original alone, so a caller may assign the result over
// the very pill it passed in. The wrapped pill becomes the first child and the joining pills
// follow in order.
SliceConfig ArrangeMode::newFolder(const SliceConfig& around, std::optional<int> seat,
                                   const std::vector<SliceConfig>& joinedBy) {
    SliceConfig inner = around;
    // The old slot named a place on the outer ring; inside the folder it would claim an unrelated
    // seat.
    inner.slot.reset();
    SliceConfig folder = folderDropShell(seat);
    // An alternative on its own seat stays outside, as the folder's alternative.
    if (const std::optional<SliceConfig> alt = inner.altAction(); alt && alt->slot) {
        // A pill on seat 3 with an alternative on slot 5 becomes a folder on 3 with that
        // alternative still on 5, while the pill goes inside without it. An alternative without a
        // slot travels inside with its pill.
        inner.altActionBox.reset();
        folder.altActionBox = std::vector<SliceConfig>{*alt};
    }
    std::vector<SliceConfig> children{std::move(inner)};
    children.insert(children.end(), joinedBy.begin(), joinedBy.end());
    folder.children = std::move(children);
    return folder;
}

// True means the click was used up by a wrap. On false the callers in the click handler go on to
// open the editor, so every refusal has to come back as false with the pills unchanged.
bool ArrangeMode::folderModeWrap(const platform::Uuid& id, ArrangeFolderWrap::Face face,
                                 ArrangeSurface surface) {
    using Verdict = ArrangeFolderWrap::Verdict;
    if (!model() || !model()->arrangeFolderMode.peek() ||
        session().lane() == TriggerStep::Lane::compass)
        return false;
    const std::optional<SliceConfig> pill = EditMode::findSlice(id);
    if (!pill) return false;
    // Checked before the engine is started, so a click that cannot wrap opens no edit at all.
    if (folderWrapVerdict(*pill, face) == Verdict::none) {
        DebugLog::write([&] {
            return "[FOLDERMODE] click on '" + pill->label +
                   "' — not a wrap (a folder, a blank or no ⌥); the editor opens";
        });
        return false;
    }
    std::string wrapped = pill->label;
    const bool applied =
        arrangeEngine(surface, true, true, [&](std::vector<SliceConfig>& rows, int slotCount) {
            // The pill is looked up and judged again in the engine's rows, because those are what
            // gets changed. The earlier copy served only for the first check.
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&id](const SliceConfig& r) { return r.id == id; });
            if (row == rows.end()) return false;
            const Verdict verdict = folderWrapVerdict(*row, face);
            if (verdict == Verdict::none) return false;
            if (verdict == Verdict::wrapRow) {
                const std::size_t i = static_cast<std::size_t>(row - rows.begin());
                const std::vector<int> table = DualList::slotTable(rows, slotCount);
                // The folder takes the seat the pill really stands on, even if the pill never
                // stored one. The stored slot is used only when the table has no entry.
                const std::optional<int> seat =
                    i < table.size() ? std::optional<int>(table[i]) : row->slot;
                // Read before the row is overwritten; afterwards its label would be that of the
                // new folder.
                wrapped = row->label;
                *row = newFolder(*row, seat, {});
                return true;
            }
            const std::optional<SliceConfig> alt = row->altAction();
            if (!alt) return false;
            // Wrapping the alternative keeps its outer place: the folder inherits its slot and its
            // unlinked state, and the pill inside loses the slot. The main pill of the row is not
            // touched.
            SliceConfig folder = folderDropShell(alt->slot);
            folder.unlinked = alt->unlinked;
            SliceConfig inner = *alt;
            inner.slot.reset();
            folder.children = std::vector<SliceConfig>{std::move(inner)};
            row->altActionBox = std::vector<SliceConfig>{std::move(folder)};
            wrapped = alt->label;
            return true;
        });
    DebugLog::write([&] {
        return std::string("[FOLDERMODE] click ") +
               (face == ArrangeFolderWrap::Face::alt ? "⌥" : "pill") + " '" + wrapped +
               "' on the " + (surface == ArrangeSurface::satellite ? "folder" : "root") + " → " +
               (applied ? "wrapped in a new folder" : "not a wrap — the click does what it did");
    });
    return applied;
}

// Edits the list in place. The early checks refuse before anything changes, but once the mover is
// lifted a later refusal returns false with the list already missing it. The caller must therefore
// discard the list on false and keep it only on true.
bool ArrangeMode::applyFolderDrop(const SatHover::Op& op, std::vector<SliceConfig>& list,
                                  int slotCount) {
    using K = SatHover::Op::Kind;
    if (op.kind != K::makeFolder && op.kind != K::intoFolder) return false;
    const bool into = op.kind == K::intoFolder;
    const std::optional<std::size_t> rowF = folderDropRow(list, slotCount, op.from);
    const std::optional<std::size_t> rowT = folderDropRow(list, slotCount, op.to);
    // Either seat may have no pill, and a pill dropped on itself has nothing to join.
    if (!rowF || !rowT || rowF == rowT) return false;
    const SliceConfig& target = list[*rowT];
    // The planned kind must match what stands on the target now: a folder only takes a pill in,
    // and two plain pills only make a new one.
    if (folderDropIsFolder(target) != into) return false;
    // A folder with 7 children is refused before the lift. One with 6 goes on, though the fitting
    // below may still turn the pill down.
    if (into && target.children && target.children->size() >= kFolderDropSeats) {
        DebugLog::write("[FOLDER-DROP] intoFolder refused — folder full");
        return false;
    }
    // Taken before the lift, while the mover is still in the list. When only the alternative is
    // carried, its own name is logged.
    std::string moverLabel = list[*rowF].label;
    if (op.take == SatHover::Take::altOnly)
        if (const std::optional<SliceConfig> alt = list[*rowF].altAction()) moverLabel = alt->label;
    DebugLog::write([&] {
        return std::string("[FOLDER-DROP] ") + (into ? "intoFolder" : "makeFolder") +
               " seatF=" + std::to_string(op.from) + " seatT=" + std::to_string(op.to) +
               " take=" + ArrangeText::take(op.take) + " mover='" + moverLabel + "' target='" +
               target.label + "' targetIsFolder=" + (into ? "true" : "false");
    });
    std::optional<SliceConfig> mover = SatHover::lift(list, static_cast<int>(*rowF), op.take);
    if (!mover) return false;
    // Lifting can remove a row and shift those behind it, so the target is found again by seat.
    // With the mover on row 1 and the target on row 3, the target may now be on row 2.
    const std::optional<std::size_t> landing = folderDropRow(list, slotCount, op.to);
    if (!landing) return false;
    SliceConfig& folder = list[*landing];
    if (!into) {
        folder = newFolder(folder, op.to, {*mover});
        return true;
    }
    // Work happens on a copy of the children. The folder receives it only after the pill has
    // landed, so a failed fit leaves its contents as they were.
    std::vector<SliceConfig> kids = folder.children.value_or(std::vector<SliceConfig>{});
    // The slot from the outer ring means nothing in here; firstFree chooses the new place.
    mover->slot.reset();
    const std::optional<CarryFit::Spot> spot = CarryFit::firstFree(kids, kFolderDropSeats, *mover);
    if (spot && CarryFit::land(kids, kFolderDropSeats, *mover, *spot)) {
        // These passes run after the landing and before the copy is stored, so the folder never
        // holds a half-settled list.
        DualList::normalize(kids, kFolderDropSeats, true);
        DualList::rehomeParkedAlts(kids, kFolderDropSeats);
        DualList::compactParkedAlts(kids, kFolderDropSeats);
        promoteLoneAlts(kids, kFolderDropSeats);
        folder.children = std::move(kids);
        return true;
    }
    DebugLog::write([&] {
        return "[FOLDER-DROP] intoFolder refused — no spot in '" + folder.label + "' takes it";
    });
    return false;
}

}  // namespace kestramond
