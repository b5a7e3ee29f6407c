// The pill editor's door and the live edit session it starts: the route the editor and the
// session get, previews that never save, the saves and the close coming back through the
// handlers, the ring back as saved after the close, the menu search app's fallbacks, a folder
// opened for its children, and the library row click.

#include <gtest/gtest.h>

#include <fstream>

#include "EditFixture.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/editor/ChildrenEditor.h"
#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "Kestramond/overlays/FiredToast.h"

namespace kestramond::testing {
namespace {

class EditLiveEdit : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        saved = openMailSafariDocs();
    }
    EditorShellWindowController& shell() { return EditorShellWindowController::shared(); }
    const EditorShellHandlers& handlers() { return *shell().handlers; }
    const SliceConfig* shownWithID(const platform::Uuid& id) const {
        for (const SliceConfig& p : model->slices.peek())
            if (p.id == id) return &p;
        return nullptr;
    }
    std::vector<SliceConfig> saved;
};

// This test verifies the door on an alternative: the editor opens on `.alt(id)`, the session
// records that route, the pen marks the pill, the ring fades and ignores the mouse; a door for a
// pill that is not saved opens nothing.
TEST_F(EditLiveEdit, TheDoorOpensTheRouteAndStartsTheSession) {
    edit().presentPillEditor(platform::Uuid::random(), std::nullopt);
    EXPECT_FALSE(edit().liveEditMode());
    EXPECT_FALSE(shell().handlers);

    const platform::Uuid id = saved[0].id;
    edit().presentPillEditor(id, EditorRoute::alt(id));
    EXPECT_TRUE(edit().liveEditMode());
    EXPECT_EQ(edit().liveEditRouteNow(), EditorRoute::alt(id));
    ASSERT_FALSE(shell().stack.empty());
    EXPECT_EQ(shell().stack.back(), EditorRoute::alt(id));
    EXPECT_EQ(model->editBadgePill.peek(), id);
    EXPECT_TRUE(ring->panel()->ignoresMouseEvents());
    EXPECT_TRUE(engine.ringIsPreview.load());
    EXPECT_TRUE(edit().editorFocusActive());
    EXPECT_EQ(edit().state().liveEditOriginalSlice->label, "Mail");
}

// This test verifies the editing cycle: a live change shows on the ring and is not saved; closing
// the editor ends the session and the ring shows the saved pill again; a save of the main face
// and of the alternative face are written through the handlers.
TEST_F(EditLiveEdit, PreviewsNeverSaveAndTheCloseBringsTheSavedRingBack) {
    const platform::Uuid id = saved[1].id;
    edit().presentPillEditor(id, std::nullopt);
    EXPECT_EQ(shell().stack.back(), EditorRoute::main(id));
    SliceConfig edited = saved[1];
    edited.label = "Safari edited";
    handlers().liveChange(edited);
    EXPECT_TRUE(edit().state().liveEditDirty);
    EXPECT_EQ(shownWithID(id)->label, "Safari edited");
    EXPECT_EQ(stored()[1].label, "Safari");

    handlers().closed();
    EXPECT_FALSE(edit().liveEditMode());
    EXPECT_EQ(model->editBadgePill.peek(), std::nullopt);
    EXPECT_FALSE(ring->panel()->ignoresMouseEvents());
    EXPECT_EQ(logged("[LIVEEDIT] exit → back to menu (arrange=false)").size(), 1u);
    EXPECT_EQ(shownWithID(id)->label, "Safari");
    EXPECT_TRUE(ring->isVisible());

    edit().presentPillEditor(saved[0].id, std::nullopt);
    SliceConfig main = saved[0];
    main.label = "Mail saved";
    handlers().saveMain(main.id, main);
    EXPECT_EQ(stored()[0].label, "Mail saved");
    EXPECT_FALSE(edit().state().liveEditDirty);
    SliceConfig alt = *saved[0].altAction();
    alt.label = "Mail alt saved";
    handlers().saveAlt(saved[0].id, alt);
    EXPECT_EQ(stored()[0].altAction()->label, "Mail alt saved");
    EXPECT_EQ(stored()[0].label, "Mail saved");
    handlers().saveAlt(platform::Uuid::random(), alt);  // a vanished main: dropped
}

// This test verifies a petal's preview (only the open folder's petals change), a folder opened
// for child editing once, and the exit with the ring already hidden, which closes it.
TEST_F(EditLiveEdit, PetalsPreviewInTheFolderAndAHiddenRingCloses) {
    const SliceConfig docs = saved[2];
    edit().presentPillEditor(docs.children->at(0).id, std::nullopt);
    edit().openFolderForLiveEdit(docs.id);
    ASSERT_EQ(model->satelliteParent.peek(), 2);
    EXPECT_EQ(logged("[LIVEEDIT] opened folder " + docs.id.toString() +
                     " for child editing (2 kids)")
                  .size(),
              1u);
    edit().openFolderForLiveEdit(docs.id);
    EXPECT_EQ(logged("[LIVEEDIT] opened folder").size(), 1u);

    const std::vector<SliceConfig> roots = model->slices.peek();
    SliceConfig petal = docs.children->at(0);
    petal.label = "d0 edited";
    handlers().liveChange(petal);
    EXPECT_EQ(model->slices.peek(), roots);
    EXPECT_EQ(model->satelliteSlices.peek().at(0).label, "d0 edited");

    ring->setVisible(false);
    edit().exitLiveEdit(false);
    EXPECT_EQ(logged("[LIVEEDIT] exit → dismiss (settings-split or menu gone)").size(), 1u);
    EXPECT_FALSE(edit().liveEditMode());
}

// This test verifies the menu search app's fallbacks: the layer's app, then the app under the
// pointer, then the hub's app, else none.
TEST_F(EditLiveEdit, TheMenuSearchAppFallsBack) {
    const struct {
        std::optional<std::string> layer, pointer, hub, expected;
    } cases[] = {
        {"com.layer", "com.pointer", "com.hub", "com.layer"},
        {std::nullopt, "com.pointer", "com.hub", "com.pointer"},
        {std::nullopt, std::nullopt, "com.hub", "com.hub"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        model->layerAppBundleId = c.layer;
        model->hubAppBundleId = c.hub;
        ring->setPointerCapture(c.pointer ? std::optional<RingSession::PointerCapture>(
                                                RingSession::PointerCapture{*c.pointer, {}})
                                          : std::nullopt);
        edit().presentPillEditor(saved[1].id, std::nullopt);
        EXPECT_EQ(handlers().menuSearchBundleId, c.expected);
        handlers().closed();
    }
}

// This test verifies the library row click: with no editor it only logs the drag hint; with the
// children editor open it is ignored; otherwise the open editor is handed the row's pill.
TEST_F(EditLiveEdit, ALibraryRowFeedsTheOpenEditor) {
    const LibraryDragItem row = LibraryDragItem::copy(pill("From library"));
    edit().libraryRowClicked(row);
    EXPECT_EQ(logged("[LIBRARY] row click, no editor open — drag it onto the ring to place it")
                  .size(),
              1u);

    edit().presentPillEditor(saved[1].id, std::nullopt);
    advance(0.5);
    ChildrenEditorWindowController::shared().show("", {}, std::nullopt, false, std::nullopt,
                                                  nullptr);
    edit().libraryRowClicked(row);
    EXPECT_EQ(logged("[LIBRARY] row click ignored — the folder's list editor is open").size(),
              1u);
    ChildrenEditorWindowController::shared().close();

    int posted = 0;
    const auto token = platform::NotificationCenter::default_().addObserver(
        std::string(ConfigNotifications::editorApplyTemplate),
        [&](const platform::Notification&) { ++posted; });
    edit().libraryRowClicked(row);
    platform::NotificationCenter::default_().removeObserver(token);
    EXPECT_EQ(logged("[LIBRARY] row click → the open editor takes 'From library'").size(), 1u);
    EXPECT_EQ(posted, 1);
}

// This test verifies the save latch: with the configuration undecodable the door shows the
// latch's reason and opens nothing.
TEST_F(EditLiveEdit, TheSaveLatchKeepsTheDoorShut) {
    { std::ofstream(ConfigManager::shared().configFile()) << "{ not json"; }
    ConfigManager::shared().load();
    ASSERT_TRUE(ConfigManager::shared().saveLatchedOff());
    edit().presentPillEditor(saved[1].id, std::nullopt);
    EXPECT_FALSE(edit().liveEditMode());
    EXPECT_EQ(logged("[EDIT] pill editor refused — the save latch is on (config.json did not "
                     "decode)")
                  .size(),
              1u);
}

}  // namespace
}  // namespace kestramond::testing
