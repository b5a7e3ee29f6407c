// Pills dragged onto the arranged ring from the library column or the draft shelf: the drag is
// accepted, its landing spot marked while it moves, and the release placed as a fresh pill. Also
// the library badge's look at where a pill lives.

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

constexpr double kLibraryToastHold = 4;
// How long the marker set by revealPillHome stands before its delayed clear.
constexpr double kLibraryRevealHold = 1.4;

// The tag serves twice: as the prefix of the log lines and as the source name handed to
// placeNewSlice.
const char* libraryTag(const LibraryDragItem& item) {
    switch (item.kind) {
        case LibraryDragItem::Kind::draft:
            return "LIBDRAFT";
        case LibraryDragItem::Kind::template_:
            return "LIBTEMPLATE";
        case LibraryDragItem::Kind::history:
            return "LIBHISTORY";
        case LibraryDragItem::Kind::copy:
            return "LIBCOPY";
        case LibraryDragItem::Kind::suggestion:
            return "CLIPCHIP";
    }
    // Reached only by a value outside the listed kinds. The switch has no default, so a compiler
    // that warns about unhandled enum values can point out a new kind.
    return "CLIPCHIP";
}

const char* libraryFlag(bool on) {
    return on ? "true" : "false";
}

// Read from the configuration on each call, so a changed pill size counts from the next drag step.
// A pillSize of 60 gives a reach of 51.
double libraryReach() {
    return 0.85 * ConfigManager::shared().config().appearance.pillSize;
}

void libraryPlacedToast(const std::string& label) {
    FiredToast::present(InfoCapsuleView{"Placed: " + label, "info.circle"}, kLibraryToastHold,
                        FiredToast::Placement::topCenter);
}

}  // namespace

// Turns the item into a pill by looking it up at the moment of the call. An item that has left its
// list since gives nullopt, which beginLibraryDrag uses as an existence check and dropLibraryDrag
// as a reason to place nothing.
std::optional<SliceConfig> ArrangeDrag::libraryDragSlice(const LibraryDragItem& item) const {
    const PillLibrary& library = PillLibrary::shared();
    switch (item.kind) {
        case LibraryDragItem::Kind::draft:
            for (const PillLibrary::Entry& e : library.drafts())
                if (e.id == item.id) return PillLibrary::instantiate(e);
            return std::nullopt;
        case LibraryDragItem::Kind::template_:
            for (const PillLibrary::Entry& e : library.entries())
                if (e.id == item.id) return PillLibrary::instantiate(e);
            return std::nullopt;
        case LibraryDragItem::Kind::history:
            for (const PillLibrary::DeletedEntry& e : library.deleted())
                if (e.id == item.id) return PillLibrary::template_(e.slice);
            return std::nullopt;
        // A copy carries its pill with it, so no library list is searched.
        case LibraryDragItem::Kind::copy:
            if (item.pill) return PillLibrary::template_(*item.pill);
            return std::nullopt;
        // The item's id plays no part here: what counts is the suggestion the model holds at this
        // moment, which may have changed since the drag began.
        case LibraryDragItem::Kind::suggestion:
            if (model() && model()->clipSuggestion.peek())
                return PillLibrary::template_(*model()->clipSuggestion.peek());
            return std::nullopt;
    }
    return std::nullopt;
}

// Accepts the drag when the ring is visible, in arrange mode, outside the compass lane, and the
// item still resolves to a pill. A refusal leaves the stored drag item untouched.
bool ArrangeDrag::beginLibraryDrag(const LibraryDragItem& item) {
    const bool arranging = model() && model()->editArrangeMode.peek();
    const bool compass = session().lane() == TriggerStep::Lane::compass;
    if (!session().isVisible() || !arranging || compass) {
        // An open folder is logged for context but is no ground for refusal, since
        // updateLibraryDrag has a branch of its own for it.
        DebugLog::write(std::string("[LIBRARY] drag refused — visible=") +
                        libraryFlag(session().isVisible()) + " arrange=" + libraryFlag(arranging) +
                        " folderOpen=" + libraryFlag(model() && model()->satelliteParent.peek()) +
                        " compass=" + libraryFlag(compass));
        return false;
    }
    if (!libraryDragSlice(item)) {
        DebugLog::write("[LIBRARY] drag refused — item no longer exists");
        return false;
    }
    // The item is kept, not the pill it resolved to, so the drop looks it up afresh.
    libraryDrag_.libraryDragItem = item;
    DebugLog::write(std::string("[LIBRARY] drag begins (") + libraryTag(item) + ")");
    return true;
}

void ArrangeDrag::updateLibraryDrag(platform::Point to) {
    if (!libraryDrag_.libraryDragItem || !model() || !session().isVisible()) return;
    KestramondModel& m = *model();
    const double reach = libraryReach();
    // At most one of these gets a value, and all five are written out below, so moving to a new
    // target clears the marker of the old one.
    std::optional<int> shelf, pill, slot, petal, petalShelf;
    if (!m.satelliteParent.peek()) {
        // On the root the shelf is tried first, then the pill under the hand, and last a seat
        // within reach. A distance equal to the reach does not count here, whereas the folder
        // branch accepts it.
        const DropTargets found = arrangeDropTargets(ArrangeSurface::root, to, false);
        if (found.atShelfRadius && found.shelf && found.shelf->d < reach)
            shelf = found.shelf->ord;
        else if (const std::optional<int> under = pillUnder(to))
            pill = under;
        else if (const DropTargets again = arrangeDropTargets(ArrangeSurface::root, to, false);
                 again.main && again.main->d < reach)
            slot = again.main->ord;
    } else {
        const DropTargets found = arrangeDropTargets(ArrangeSurface::satellite, to, false);
        // The shelf must be at least as near as the petal, and the hand at shelf radius. With a
        // reach of 51 and both 40 away, the shelf wins at shelf radius; elsewhere the test fails
        // and the petal is marked.
        if (found.shelf && found.shelf->d <= reach &&
            (!found.main || found.shelf->d <= found.main->d) &&
            arrangeDropTargets(ArrangeSurface::satellite, to, false).atShelfRadius)
            petalShelf = found.shelf->ord;
        else if (found.main && found.main->d <= reach)
            petal = found.main->ord;
    }
    platform::ui::withAnimation(std::nullopt, [&] {
        writeChanged(m.chipTargetPetal, petal);
        writeChanged(m.chipTargetPetalShelf, petalShelf);
        writeChanged(m.chipTargetShelf, shelf);
        writeChanged(m.chipTargetPill, pill);
        writeChanged(m.chipTargetSlot, slot);
    });
}

// Returns whether a pill was placed. The drag state is cleared after a hit, a miss, or an item
// that has vanished meanwhile, so the next drag starts fresh; without a stored item or a model it
// returns before touching anything.
bool ArrangeDrag::dropLibraryDrag(platform::Point at, bool asAlternative) {
    if (!libraryDrag_.libraryDragItem || !model()) return false;
    const LibraryDragItem item = *libraryDrag_.libraryDragItem;
    const std::optional<SliceConfig> pill = libraryDragSlice(item);
    bool placed = false;
    if (pill) {
        placed = placeNewSlice(*pill, at, asAlternative, libraryTag(item));
        if (placed) {
            EditFeedback::play();
            libraryPlacedToast(pill->label.empty() ? "pill" : pill->label);
        } else {
            DebugLog::write(std::string("[") + libraryTag(item) +
                            "] drop missed — item stays in the library");
        }
    }
    clearLibraryDragState();
    return placed;
}

// Withdraws what a library drag can leave on the ring, then forgets the item. Flags are tested
// before they are written, so calling it with nothing to clear changes nothing in the model.
void ArrangeDrag::clearLibraryDragState() {
    if (model()) {
        KestramondModel& m = *model();
        if (m.satRevealGhost.peek())
            platform::ui::withAnimation(std::nullopt, [&m] { m.satRevealGhost = false; });
        writeChanged(m.satRevealAtStart, false);
        if (m.satStartShiftOrds.peek()) m.satStartShiftOrds = std::nullopt;
        if (m.arrangePreview.peek()) m.arrangePreview = std::nullopt;
    }
    libraryDrag_.libraryDragItem.reset();
    if (model()) {
        KestramondModel& m = *model();
        // The ghost slot is shared with the draft drag, which sets it in updateDraftDrag.
        writeChanged(m.editDragGhostSlot, std::nullopt);
        writeChanged(m.chipTargetPill, std::nullopt);
        writeChanged(m.chipTargetSlot, std::nullopt);
        writeChanged(m.chipTargetShelf, std::nullopt);
        writeChanged(m.chipTargetPetal, std::nullopt);
        writeChanged(m.chipTargetPetalShelf, std::nullopt);
    }
    // The tray flag lives in the library and not in the model, so it is lowered even when the
    // model is gone.
    PillLibrary& library = PillLibrary::shared();
    if (library.trayDropActive()) library.trayDropActive = false;
}

// Keeps the draft's id alone, apart from libraryDragItem, so the draft shelf's drag has its own
// update and drop.
void ArrangeDrag::beginDraftDrag(const platform::Uuid& id) {
    libraryDrag_.draggingDraft = id;
    DebugLog::write("[DRAFTDRAG] begin " + id.toString().substr(0, 8));
}

// Marks root seats only, with no shelf or pill targets. Out of reach the slot is nullopt, and
// writing that takes the earlier mark away.
void ArrangeDrag::updateDraftDrag(platform::Point to) {
    if (!libraryDrag_.draggingDraft || !model() || !session().isVisible()) return;
    const DropTargets found = arrangeDropTargets(ArrangeSurface::root, to, false);
    const std::optional<int> slot = found.main && found.main->d < libraryReach()
                                        ? std::optional<int>(found.main->ord)
                                        : std::nullopt;
    writeChanged(model()->editDragGhostSlot, slot);
}

void ArrangeDrag::dropDraftDrag(platform::Point at, bool asAlternative) {
    if (const std::optional<platform::Uuid> id = libraryDrag_.draggingDraft) {
        for (const PillLibrary::Entry& entry : PillLibrary::shared().drafts()) {
            if (entry.id != *id) continue;
            const SliceConfig pill = PillLibrary::instantiate(entry);
            if (placeNewSlice(pill, at, asAlternative, "DRAFTDRAG")) {
                // The draft leaves the shelf only once its pill is placed, so a miss keeps it. The
                // loop has to end after this, since the list being walked may have changed; pill
                // is a copy and can still give its label.
                PillLibrary::shared().removeDraft(*id);
                libraryPlacedToast(pill.label);
            }
            break;
        }
    }
    // Ends the drag whether the pill was placed, missed, or its draft no longer found.
    libraryDrag_.draggingDraft.reset();
    if (model()) writeChanged(model()->editDragGhostSlot, std::nullopt);
}

// Names the home in a toast, which appears even without a model, then marks the first row whose
// main pill or alternative has this identity. If no row on the ring matches, the toast is all that
// shows.
void ArrangeDrag::revealPillHome(const PillHome& home, const std::string& identity) {
    FiredToast::present(InfoCapsuleView{home.title(), "info.circle"}, kLibraryToastHold,
                        FiredToast::Placement::topCenter);
    if (!model()) return;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<SliceConfig> alt = rows[i].altAction();
        if (libraryIdentity(rows[i]) != identity && (!alt || libraryIdentity(*alt) != identity))
            continue;
        const int index = static_cast<int>(i);
        model()->chipTargetPill = index;
        DebugLog::write("[LIBRARY] reveal '" + home.title() + "' → slot marker " +
                        std::to_string(index));
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(kLibraryRevealHold, [this, alive, index] {
            // The marker is cleared only while it still points at this row, so a later reveal or
            // drag that marked another row keeps its own. The weak pointer covers this object
            // being destroyed before the delay ends.
            if (alive.expired() || !model() || model()->chipTargetPill.peek() != index) return;
            model()->chipTargetPill = std::nullopt;
        });
        return;
    }
}

}  // namespace kestramond
