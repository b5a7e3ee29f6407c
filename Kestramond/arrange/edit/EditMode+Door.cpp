// The only door from the ring into the full pill editor: refused while saving is latched off, it
// starts a live edit session, fades the ring behind the editor and hands the editor the route
// and the handlers through which its saves, live changes, side trips and close come back. And a
// click on a library row while the editor is open.

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/arrange/edit/EditorDoors.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/library/panel/LibraryPickerWindowController.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/AppPicker.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

// Opening the editor runs its refusals first, so a refused call leaves the ring untouched, then
// starts the live session and hands over callbacks that reach back into it. Saves and live changes
// arrive through those callbacks, and closing ends the session through exitLiveEdit. A library row
// takes another path: it relies on the session's liveEditMode flag and reaches the open form by a
// notification. The bundle id for the menu search comes from the layer's app, then a non-empty
// pointer capture, then the hub's app.
std::optional<std::string> EditMode::menuSearchBundleId() const {
    if (model())
        if (const std::optional<std::string>& app = model()->layerAppBundleId.peek()) return app;
    if (const auto& capture = session().pointerCapture(); capture && !capture->bundleId.empty())
        return capture->bundleId;
    if (model()) return model()->hubAppBundleId.peek();
    return std::nullopt;
}

void EditMode::presentPillEditor(const platform::Uuid& id,
                                 const std::optional<EditorRoute>& route) {
    // 1 to 5.
    if (arrangeMode().refusedWhileSavesLatched("pill editor")) return;
    // An id that no longer resolves stops here, before the session has faded the veil or set the
    // pen.
    if (!findSlice(id)) return;
    beginLiveEditSession(id);
    const EditorRoute opened = route.value_or(EditorRoute::main(id));
    // Has to follow beginLiveEditSession, which sets the route to the main face. Written earlier,
    // a route to the alternative would be lost.
    state_.liveEditRouteNow = opened;
    enterEditorFocus();

    // 6. Every handler holds the ring weakly.
    std::weak_ptr<bool> alive = weakSelf();
    EditorShellHandlers handlers;
    handlers.pill = [](const platform::Uuid& pillID) { return findSlice(pillID); };
    handlers.saveMain = [this, alive](const platform::Uuid& pillID, const SliceConfig& pill) {
        // findAndReplaceSlice also makes the saved pill the new baseline of the live edit and
        // clears its dirty flag.
        if (!alive.expired()) findAndReplaceSlice(pillID, pill);
    };
    handlers.saveAlt = [this, alive](const platform::Uuid& mainID, const SliceConfig& alt) {
        if (alive.expired()) return;
        // The main is looked up at save time, not kept from when the editor opened, because the
        // whole pill is written back. An old copy would undo a main saved in between.
        std::optional<SliceConfig> main = findSlice(mainID);
        if (!main) return;
        main->setAltAction(alt);
        findAndReplaceSlice(mainID, *main);
    };
    handlers.liveChange = [this, alive](const SliceConfig& pill) {
        if (!alive.expired()) liveChange(pill);
    };
    handlers.pickApp = [](EditorShellHandlers::AppChosen done) {
        AppPicker::present("Choose an Application", std::move(done));
    };
    handlers.configureChildren = [](const platform::Uuid&, std::vector<SliceConfig> children,
                                    EditorShellHandlers::ChildrenChosen done) {
        EditorDoors::showChildrenEditor(std::move(children), std::move(done));
    };
    handlers.closed = [this, alive] {
        if (alive.expired()) return;
        // Passing false returns to the menu if the ring is still visible; otherwise exitLiveEdit
        // dismisses the session.
        exitLiveEdit(false);
        refreshEditorNoConsumeZone();
        arrangeMode().cleanupPendingArrangeAdd();
    };
    handlers.confirmClose = [this, alive](std::function<void()> proceed) {
        if (alive.expired()) return;
        guardUnsavedEdits(EditorDoors::shellPanel().get(), "before closing", std::move(proceed));
    };
    handlers.discardLive = [this, alive] {
        if (!alive.expired()) discardLiveEdits();
    };
    handlers.openFolderWorkspace = [this, alive](const platform::Uuid& folderID) {
        // The token is tested first, so with the ring gone the answer is false and no member is
        // touched.
        return !alive.expired() && openFolderWorkspaceFromEditor(folderID);
    };
    handlers.menuSearchBundleId = menuSearchBundleId();
    handlers.pickPreset = [](EditorShellHandlers::PillChosen done) {
        const std::shared_ptr<ZonePanel> editor = EditorDoors::shellPanel();
        // Stays empty unless the editor is on screen, so the picker is never given the frame of a
        // hidden panel.
        std::optional<platform::Rect> beside;
        if (editor && editor->isVisible()) beside = editor->frame();
        LibraryPickerWindowController::shared().show(beside, std::move(done));
    };

    // 7, 8.
    EditorDoors::presentShell(opened, std::move(handlers), true);
    refreshEditorNoConsumeZone();
}

void EditMode::libraryRowClicked(const LibraryDragItem& item) {
    const std::shared_ptr<ZonePanel> editor = EditorDoors::shellPanel();
    // A session alone is not enough: the panel must exist and be visible, or the posted pill would
    // have no open form to land in.
    if (!state_.liveEditMode || !editor || !editor->isVisible()) {
        DebugLog::write("[LIBRARY] row click, no editor open — drag it onto the ring to place it");
        return;
    }
    // While the folder's child list is being edited, a row must not replace the folder pill
    // beneath it.
    if (EditorDoors::childrenEditorOpen()) {
        DebugLog::write("[LIBRARY] row click ignored — the folder's list editor is open");
        return;
    }
    const std::optional<SliceConfig> pill = arrangeDrag().libraryDragSlice(item);
    if (!pill) return;
    DebugLog::write("[LIBRARY] row click → the open editor takes '" + pill->label + "'");
    // The pill travels encoded in the notification, and nothing is saved at this point.
    platform::NotificationCenter::default_().post(
        std::string(ConfigNotifications::editorApplyTemplate), {{"pill", pill->encode()}});
    editor->orderFrontRegardless();
}

}  // namespace kestramond
