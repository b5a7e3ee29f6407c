// The live edit session: while the pill editor is open on a pill of the ring, the ring remembers
// the pill and its face, previews every change of the form without saving it, can open a folder
// so its children are edited, and when the editor closes puts the ring back the way the saved
// configuration has it and returns to the menu, or closes the ring.

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/LaneIdentity.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kLiveVeilFade = 0.22;
constexpr double kLiveReachSlack = 6;

using LiveLook = std::function<void(SliceConfig&, const SliceConfig&)>;

// The first pill of the list with the slice's id, overwritten (one observed change).
template <class List>
bool livePreviewInto(List& list, const SliceConfig& slice, const LiveLook& look) {
    const std::vector<SliceConfig>& shown = list.peek();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].id != slice.id) continue;
        std::vector<SliceConfig> next = shown;
        SliceConfig with = slice;
        if (look) look(with, shown[i]);
        next[i] = std::move(with);
        list = std::move(next);
        return true;
    }
    return false;
}

}  // namespace

void EditMode::setLiveEditMode(bool on) {
    if (state_.liveEditMode == on) return;
    state_.liveEditMode = on;
    if (HotkeyManager* engine = session().hotkeyManager()) {
        engine->ringReach = ConfigManager::shared().config().appearance.pillSize / 2 +
                            kLiveReachSlack;
        engine->ringIsPreview = on;
    }
    if (!panel()) return;
    if (on)
        panel()->setIgnoresMouseEvents(true);
    else if (session().isVisible() && model())
        panel()->setIgnoresMouseEvents(false);
}

void EditMode::beginLiveEditSession(const std::optional<platform::Uuid>& pillID) {
    // 1, 2. The veil goes while the editor stands alone.
    setLiveEditMode(true);
    BackdropWindow& veil = session().backdropWindow();
    if (veil.isUp())
        veil.fadeAway(kLiveVeilFade);
    else
        veil.hide(false);
    // 3, 4.
    state_.liveEditPillID = pillID;
    state_.liveEditRouteNow.reset();
    if (pillID) state_.liveEditRouteNow = EditorRoute::main(*pillID);
    state_.liveEditOriginalSlice = pillID ? findSlice(*pillID) : std::nullopt;
    state_.liveEditCurrentSlice = state_.liveEditOriginalSlice;
    state_.liveEditDirty = false;
    // 5, 6.
    if (pillID) setEditPill(pillID);
    ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
    ringHand().setHovered(ArrangeSurface::satellite, std::nullopt, false);
}

void EditMode::liveChange(const SliceConfig& pill) {
    state_.liveEditDirty = true;
    state_.liveEditCurrentSlice = pill;
    previewSliceInRing(pill);
}

void EditMode::previewSliceInRing(const SliceConfig& slice) {
    if (!model()) return;
    KestramondModel& m = *model();
    const bool apps = session().sessionMenu().kind == RingKind::apps;
    const RadialConfig& config = ConfigManager::shared().config();
    const auto stored = config.menus.find("apps");
    const bool fixedEight = stored != config.menus.end() && stored->second.fixedEightSlots;
    // An app switcher's pills keep their seat and their launcher look.
    LiveLook rootLook, petalLook;
    if (apps) {
        rootLook = [fixedEight](SliceConfig& with, const SliceConfig& was) {
            RingHand::applyLauncherIdentity(with, was.slot, fixedEight, false);
        };
        petalLook = [](SliceConfig& with, const SliceConfig&) {
            LaneIdentity::applyLauncherLook(with);
        };
    }
    if (livePreviewInto(m.slices, slice, rootLook)) return;
    if (m.satelliteParent.peek()) livePreviewInto(m.satelliteSlices, slice, petalLook);
}

void EditMode::openFolderForLiveEdit(const platform::Uuid& folderID) {
    if (!state_.liveEditMode || !model()) return;
    const std::optional<SliceConfig> folder = findSlice(folderID);
    if (!folder || !folder->children || folder->children->empty()) return;
    const std::vector<SliceConfig>& rows = model()->slices.peek();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id != folderID) continue;
        const int index = static_cast<int>(i);
        if (model()->satelliteParent.peek() == index) return;
        ringFolders().openSatellite(index, *folder->children);
        DebugLog::write("[LIVEEDIT] opened folder " + folderID.toString() +
                        " for child editing (" + std::to_string(folder->children->size()) +
                        " kids)");
        return;
    }
}

void EditMode::exitLiveEdit(bool dismissMenu) {
    // 1 to 5. The mode goes first: the close refuses while it is on.
    if (!state_.liveEditMode) return;
    leaveEditorFocus();
    setLiveEditMode(false);
    forgetLiveEdit();
    if (HotkeyManager* engine = session().hotkeyManager()) engine->setEditorFrames({});
    setEditPill(std::nullopt);
    setEditHub(false);
    // 6. Back to the menu.
    if (!dismissMenu && session().isVisible()) {
        ringHand().setCrossingPrev(std::nullopt);
        ringHand().setSatCrossingPrev(std::nullopt);
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::async([this, alive] {
            if (!alive.expired() && !state_.liveEditMode && session().isVisible())
                showVeilBelowRing();
        });
        const bool arranging = model() && model()->editArrangeMode.peek();
        DebugLog::write(std::string("[LIVEEDIT] exit → back to menu (arrange=") +
                        (arranging ? "true" : "false") + ")");
        syncVisibleSlicesFromConfig();
        return;
    }
    // 7.
    DebugLog::write("[LIVEEDIT] exit → dismiss (settings-split or menu gone)");
    session().dismiss(true, "unspecified");
}

}  // namespace kestramond
