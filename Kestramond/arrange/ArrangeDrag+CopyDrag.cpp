// An option-drag of a ring pill in arrange mode: a copy goes into the hand as a library drag
// while the pill stays; it lands through the library drop, in the tray, or nowhere when let go
// where it was grabbed.

#include <cmath>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/LibraryDragState.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"

namespace kestramond {

namespace {

// The bit tested in the live modifier state to tell whether option is held; other modifiers held
// along with it don't matter.
constexpr std::uint64_t kCopyOptionFlag = 0x80000;
constexpr int kCopyGhostLevel = 104;

// A tray that is absent, hidden or ignoring the mouse takes no drop, even with the pointer inside
// its frame. The panel is tested first because the later checks dereference it.
bool copyOverTray(platform::Point at) {
    const TrayPanel& tray = TrayPanel::shared();
    return tray.panel && tray.panel->isVisible() && !tray.panel->ignoresMouseEvents() &&
           tray.panel->frame().contains(at);
}

template <class T>
const T* copyAt(const std::vector<T>& list, const std::optional<int>& index) {
    // An absent, negative or too large index gives null, so callers can try one press index after
    // another. The pointer refers into the list itself, so it holds only while that list is
    // unchanged.
    if (!index || *index < 0 || *index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(*index)];
}

}  // namespace

// Returns true only once a copy is in the hand. Each refusal returns false before copyDrag is set,
// and the compass lane never offers copies.
bool ArrangeDrag::beginCopyDragIfOption(platform::Point at) {
    const ArrangeDragState& d = dragState_;
    const bool option = (HotkeyManager::liveModifierRaws.load() & kCopyOptionFlag) != 0;
    if (!option || session().lane() == TriggerStep::Lane::compass || !model() || !d.editPressPoint)
        return false;
    const std::vector<SliceConfig>& roots = model()->slices.peek();
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    std::optional<SliceConfig> pressed;
    // The first index that points at a pill decides: root pill, root alternative, petal, petal
    // alternative. If the chosen host turns out to have no alternative, the later indexes are not
    // tried and no copy begins.
    if (const SliceConfig* p = copyAt(roots, d.editPressPillIndex))
        pressed = *p;
    else if (const SliceConfig* row = copyAt(roots, d.editPressAltIndex))
        pressed = row->altAction();
    else if (const SliceConfig* petal = copyAt(petals, d.editPressSatIndex))
        pressed = *petal;
    else if (const SliceConfig* host = copyAt(petals, d.editPressSatAltIndex))
        pressed = host->altAction();
    if (!pressed) return false;
    const SliceConfig copy = PillLibrary::template_(*pressed);
    // copyDrag is set only after the library drag has started, so its presence means both are
    // under way. The press point is stored instead of `at`, because endCopyDrag measures from
    // where the pill was grabbed.
    if (!beginLibraryDrag(LibraryDragItem::copy(copy))) return false;
    libraryDrag_.copyDrag = LibraryDragState::CopyDrag{copy, *d.editPressPoint};
    DebugLog::write("[COPY] ⌥-drag — a copy of '" + copy.label +
                    "' in the hand; the original stays");
    // Draws the ghost at the pointer right away instead of waiting for the next move.
    updateCopyDrag(at);
    return true;
}

// Runs for each move and does nothing without a copy drag. It moves the ghost, marks the tray,
// then passes the point to the library drag.
void ArrangeDrag::updateCopyDrag(platform::Point at) {
    if (!libraryDrag_.copyDrag) return;
    PillLibraryPanel& ghost = PillLibraryPanel::shared();
    ghost.follow(libraryDrag_.copyDrag->copy, at, std::nullopt, std::nullopt);
    if (ghost.ghostPanel) ghost.ghostPanel->setLevel(kCopyGhostLevel);
    PillLibrary& library = PillLibrary::shared();
    const bool over = copyOverTray(at);
    // Written only when the pointer crosses the tray's edge, not on every move.
    if (library.trayDropActive() != over) library.trayDropActive = over;
    updateLibraryDrag(at);
}

// True means a copy drag was in the hand and has been dealt with, even when nothing was placed;
// false means there was none.
bool ArrangeDrag::endCopyDrag(platform::Point at) {
    if (!libraryDrag_.copyDrag) return false;
    // Takes the drag out and empties the field in one step, so a second call for the same release
    // returns false.
    const LibraryDragState::CopyDrag drag = *std::exchange(libraryDrag_.copyDrag, std::nullopt);
    PillLibraryPanel& ghost = PillLibraryPanel::shared();
    ++ghost.ghostFlight;
    if (ghost.ghostPanel) ghost.ghostPanel->orderOut();
    // The tray is asked before the distance check, so a copy released over it is added even when
    // the grab point is close by.
    if (copyOverTray(at)) {
        PillLibrary::shared().addToTray(drag.copy);
        ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                    "endCopyDrag(at:)");
        clearLibraryDragState();
        DebugLog::write("[COPY] ⌥-drag → the tray");
        return true;
    }
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // Measured straight from the grab point, so a drag that wandered off and came back also places
    // nothing. With a pill size of 60, a release less than 30 away is dropped; exactly 30 goes on
    // to the library drop.
    if (std::hypot(at.x - drag.grabbedAt.x, at.y - drag.grabbedAt.y) < 0.5 * pill) {
        clearLibraryDragState();
        DebugLog::write("[COPY] ⌥-drag let go where it was grabbed — nothing placed");
        return true;
    }
    // Everywhere else the ordinary library drop decides. The two exits above bypass it and
    // therefore clear the library drag state themselves.
    const bool placed = dropLibraryDrag(at, false);
    DebugLog::write(std::string("[COPY] ⌥-drag → ") +
                    (placed ? "placed" : "no seat there — nothing placed"));
    return true;
}

}  // namespace kestramond
