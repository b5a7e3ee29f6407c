// Leaving the pill the live editor is on: the unsaved-changes question and its three answers,
// the click-to-route hit test (petals first, alternatives' boxes only where they count), the
// retarget with the full editor open and with it closed (the quick editor), and the folder door.

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/editor/QuickEditWindowController.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingGeometry.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond::testing {
namespace {

using platform::ModalResponses::alertFirstButton;
using platform::ModalResponses::alertSecondButton;
using platform::ModalResponses::alertThirdButton;
using platform::sim::AlertShown;

class EditRetarget : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        saved = openMailSafariDocs();
    }
    EditorShellWindowController& shell() { return EditorShellWindowController::shared(); }
    QuickEditWindowController& quick() { return QuickEditWindowController::shared(); }
    std::vector<AlertShown> alerts() { return journal().effects<AlertShown>(); }
    // Opens the full editor on `index` and changes its label without saving.
    void editChanged(std::size_t index, const std::string& label) {
        edit().presentPillEditor(saved[index].id, std::nullopt);
        SliceConfig changed = saved[index];
        changed.label = label;
        shell().handlers->liveChange(changed);
    }
    platform::Point rootPoint(int index) { return *ring->ringGeometry().pillScreenPoint(index); }
    // Where the alternative's box of root row `index` stands.
    platform::Point altBoxPoint(int index) {
        const platform::Point base = *ring->arrangeMode().arrangeAltBase(index);
        const platform::Rect frame = ring->panel()->frame();
        const double size = ConfigManager::shared().config().appearance.pillSize;
        const double vx = base.x - frame.midX(), vy = base.y - frame.midY();
        const double d = std::hypot(vx, vy);
        return {frame.midX() + vx / d * (d + size + 30), frame.midY() + vy / d * (d + size + 30)};
    }
    std::vector<SliceConfig> saved;
};

// This test verifies the question: nothing changed goes ahead without a dialog; the pill is named
// by its saved label, else as a new pill by the form's label, else "this pill"; Save writes the
// form's pill, Discard puts the ring and the session back, Cancel changes nothing.
TEST_F(EditRetarget, TheGuardAsksOnlyAboutUnsavedChangesAndAnswersThreeWays) {
    int went = 0;
    edit().beginLiveEditSession(saved[1].id);
    edit().guardUnsavedEdits(nullptr, "before closing", [&] { ++went; });
    EXPECT_EQ(went, 1);
    EXPECT_TRUE(alerts().empty());

    const struct {
        std::string original, current, text;
    } names[] = {
        {"Mail", "Mail 2", "Save changes to \u201CMail\u201D before closing?"},
        {"", "Notes", "Save changes to the new pill \u201CNotes\u201D before closing?"},
        {"", "", "Save changes to this pill before closing?"},
    };
    for (const auto& c : names) {
        EditState& s = edit().stateForTesting();
        s.liveEditOriginalSlice = pill(c.original);
        s.liveEditCurrentSlice = pill(c.current);
        s.liveEditDirty = true;
        desktop().queueAlertAnswer(alertThirdButton);
        edit().guardUnsavedEdits(nullptr, "before closing", [&] { ++went; });
        ASSERT_FALSE(alerts().empty());
        EXPECT_EQ(alerts().back().informativeText, c.text);
        EXPECT_EQ(alerts().back().messageText, "Unsaved changes");
        EXPECT_EQ(alerts().back().buttons, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
        EXPECT_EQ(went, 1);  // Cancel: nothing goes ahead
        EXPECT_TRUE(edit().state().liveEditDirty);
    }

    editChanged(1, "Safari edited");
    ASSERT_EQ(model->slices.peek()[1].label, "Safari edited");
    desktop().queueAlertAnswer(alertSecondButton);
    edit().guardUnsavedEdits(nullptr, "before closing", [&] { ++went; });
    EXPECT_EQ(went, 2);
    EXPECT_FALSE(edit().state().liveEditDirty);
    EXPECT_EQ(edit().state().liveEditCurrentSlice->label, "Safari");
    EXPECT_EQ(model->slices.peek()[1].label, "Safari");
    EXPECT_EQ(stored()[1].label, "Safari");

    SliceConfig changed = saved[1];
    changed.label = "Safari saved";
    shell().handlers->liveChange(changed);
    desktop().queueAlertAnswer(alertFirstButton);
    edit().guardUnsavedEdits(nullptr, "before closing", [&] { ++went; });
    EXPECT_EQ(went, 3);
    EXPECT_EQ(stored()[1].label, "Safari saved");
}

// This test verifies the editor's close: a changed pill asks as a sheet on the editor window
// before closing, and Cancel keeps the editor open on its changes.
TEST_F(EditRetarget, ClosingTheChangedEditorAsksOnItsWindow) {
    editChanged(1, "Safari edited");
    desktop().queueAlertAnswer(alertThirdButton);
    shell().close();
    advance(0.1);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(alerts()[0].sheet);
    EXPECT_EQ(alerts()[0].informativeText,
              "Save changes to \u201CSafari\u201D before closing?");
    EXPECT_TRUE(shell().panel && shell().panel->isVisible());
    EXPECT_TRUE(edit().liveEditMode());

    desktop().queueAlertAnswer(alertSecondButton);
    shell().close();
    advance(0.1);
    EXPECT_FALSE(edit().liveEditMode());
    EXPECT_EQ(model->slices.peek()[1].label, "Safari");
}

// This test verifies the route under a click: a root pill; an open folder's petal before the
// root; the alternative's box only of the pill being edited outside arrange mode, of every pill
// in arrange mode, and of none while a folder is open.
TEST_F(EditRetarget, AClickRoutesToPillsAndToTheBoxesThatCount) {
    edit().beginLiveEditSession(saved[1].id);
    EXPECT_EQ(edit().liveEditRoute(rootPoint(0)), EditorRoute::main(saved[0].id));
    EXPECT_EQ(edit().liveEditRoute(rootPoint(1)), EditorRoute::main(saved[1].id));
    EXPECT_EQ(edit().pillIDUnderPoint({-5000, -5000}), std::nullopt);

    const platform::Point mailBox = altBoxPoint(0);
    EXPECT_EQ(edit().liveEditRoute(mailBox), std::nullopt);  // Mail is not the pill edited
    model->editArrangeMode = true;
    EXPECT_EQ(edit().liveEditRoute(mailBox), EditorRoute::alt(saved[0].id));
    model->editArrangeMode = false;
    edit().beginLiveEditSession(saved[0].id);
    EXPECT_EQ(edit().liveEditRoute(mailBox), EditorRoute::alt(saved[0].id));

    ring->ringFolders().openSatellite(2, *saved[2].children);
    advance(1);
    ASSERT_EQ(model->satelliteParent.peek(), 2);
    const platform::Point petal =
        *ring->ringFolders().satellitePillScreenPoint(0, std::nullopt, std::nullopt);
    EXPECT_EQ(edit().liveEditRoute(petal), EditorRoute::main(saved[2].children->at(0).id));
    EXPECT_EQ(edit().liveEditRoute(mailBox), std::nullopt);
}

// This test verifies a retarget with the full editor open: a changed pill asks "before editing"
// the new one on the editor window; Cancel stays; Discard moves the session, the pen and the
// editor's route, closes an open folder for a root pill, and logs; a retarget to the route
// already edited or to a pill that is gone does nothing.
TEST_F(EditRetarget, ARetargetGuardsThenMovesTheSessionAndTheEditor) {
    ring->ringFolders().openSatellite(2, *saved[2].children);
    advance(1);
    editChanged(0, "Mail edited");
    desktop().queueAlertAnswer(alertThirdButton);
    edit().retargetLiveEdit(EditorRoute::main(saved[1].id));
    advance(0.1);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(alerts()[0].sheet);
    EXPECT_EQ(alerts()[0].informativeText,
              "Save changes to \u201CMail\u201D before editing \u201CSafari\u201D?");
    EXPECT_EQ(edit().liveEditPillID(), saved[0].id);

    desktop().queueAlertAnswer(alertSecondButton);
    edit().retargetLiveEdit(EditorRoute::main(saved[1].id));
    advance(0.1);
    EXPECT_EQ(edit().liveEditPillID(), saved[1].id);
    EXPECT_EQ(edit().liveEditRouteNow(), EditorRoute::main(saved[1].id));
    EXPECT_FALSE(edit().state().liveEditDirty);
    EXPECT_EQ(model->editBadgePill.peek(), saved[1].id);
    EXPECT_EQ(shell().stack, std::vector<EditorRoute>{EditorRoute::main(saved[1].id)});
    EXPECT_EQ(model->satelliteParent.peek(), std::nullopt);
    EXPECT_EQ(model->slices.peek()[0].label, "Mail");
    EXPECT_EQ(stored()[0].label, "Mail");
    EXPECT_EQ(logged("[LIVEEDIT] retarget \u2192 main(" + saved[1].id.toString() +
                     ") ('Safari')")
                  .size(),
              1u);
    EXPECT_FALSE(quick().panel);

    edit().retargetLiveEdit(EditorRoute::main(saved[1].id));
    edit().retargetLiveEdit(EditorRoute::main(platform::Uuid::random()));
    EXPECT_EQ(logged("[LIVEEDIT] retarget").size(), 1u);
    EXPECT_EQ(alerts().size(), 2u);
}

// This test verifies the quick editor: a retarget with the full editor closed opens it in the
// lower left corner of the visible frame, 8 points in; its close asks on its own panel and ends
// the session.
TEST_F(EditRetarget, WithTheEditorClosedARetargetOpensTheQuickEditor) {
    edit().beginLiveEditSession(saved[0].id);
    edit().retargetLiveEdit(EditorRoute::main(saved[1].id));
    ASSERT_TRUE(quick().panel);
    EXPECT_TRUE(quick().panel->isVisible());
    const platform::Rect visible = platform::Screen::underCursor()->visibleFrame;
    EXPECT_EQ(quick().panel->frame().origin,
              platform::Point(visible.minX() + 8, visible.minY() + 8));

    SliceConfig changed = saved[1];
    changed.label = "Safari edited";
    edit().liveChange(changed);
    desktop().queueAlertAnswer(alertFirstButton);
    quick().closeWithConfirmation();
    advance(0.1);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(alerts()[0].sheet);
    EXPECT_EQ(alerts()[0].informativeText,
              "Save changes to \u201CSafari\u201D before closing?");
    EXPECT_EQ(stored()[1].label, "Safari edited");
    EXPECT_FALSE(edit().liveEditMode());
}

// This test verifies the folder door: a pill that is not a folder answers false and asks
// nothing; a folder closes the editor without a second question and, on the next turn, arranges
// the folder.
TEST_F(EditRetarget, TheFolderDoorClosesTheEditorAndArrangesTheFolder) {
    editChanged(1, "Safari edited");
    EXPECT_FALSE(edit().openFolderWorkspaceFromEditor(saved[1].id));
    EXPECT_FALSE(edit().openFolderWorkspaceFromEditor(platform::Uuid::random()));
    EXPECT_TRUE(alerts().empty());

    desktop().queueAlertAnswer(alertSecondButton);
    EXPECT_TRUE(shell().handlers->openFolderWorkspace(saved[2].id));
    advance(0.5);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].informativeText,
              "Save changes to \u201CSafari\u201D before opening the folder?");
    EXPECT_FALSE(edit().liveEditMode());
    EXPECT_EQ(logged("[EDIT] editor folder door \u2192 submenu arrange, pill " +
                     saved[2].id.toString())
                  .size(),
              1u);
}

}  // namespace
}  // namespace kestramond::testing
