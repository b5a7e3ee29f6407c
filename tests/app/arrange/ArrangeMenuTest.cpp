// Changes of the arranged menu's layers through the one gate on a stored menu of four layers,
// and their undo and redo.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/cues/HapticFeel.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;

class ArrangeMenu : public ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        arrangeLayers(4, 2);
        keyLayers();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& l : menu().layers) out.push_back(l.name);
        return out;
    }
    std::vector<std::string> facedOf(const platform::Uuid& id) const {
        std::vector<std::string> out;
        for (const SliceConfig& p :
             menu().layers.at(static_cast<std::size_t>(*menu().index(id))).slices)
            if (!p.isFaceless()) out.push_back(p.label);
        return out;
    }
    std::size_t steps() const {
        return ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size();
    }
};

// This test verifies adding layers: each add switches to the new layer and leaves one undo
// step; at twelve the add is refused with its reason and nothing is saved.
TEST_F(ArrangeMenu, AddingLayersUpToTwelve) {
    for (int n = 5; n <= 12; ++n) {
        ring->arrangeMode().arrangeAddLayer();
        ASSERT_EQ(menu().layers.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(ring->currentLayerID(), menu().layers.back().id);
    }
    EXPECT_EQ(steps(), 8u);
    EXPECT_EQ(logged("[ARRANGE] layers: add a layer (universal)").size(), 8u);
    const RadialConfig before = ConfigManager::shared().config();
    ring->arrangeMode().arrangeAddLayer();
    EXPECT_EQ(menu().layers.size(), 12u);
    EXPECT_TRUE(ConfigManager::shared().config() == before);
    EXPECT_EQ(steps(), 8u);
    EXPECT_EQ(logged("no layer added — this menu has 12 (the most the row holds)").size(), 1u);
    EXPECT_EQ(logged("[ARRANGE] add a layer — nothing changed").size(), 1u);
}

// This test verifies the gate's refusals: a folder open refuses with the folder reason only;
// outside arrange mode only a log line is written.
TEST_F(ArrangeMenu, GateRefusesWithAFolderOpenOrOutsideArrange) {
    model->satelliteParent = 0;
    ring->arrangeMode().arrangeAddLayer();
    EXPECT_EQ(menu().layers.size(), 4u);
    EXPECT_EQ(logged("[LAYER] key refused — add a layer refused — a folder is open; its layers "
                     "belong to the menu behind it")
                  .size(),
              1u);
    EXPECT_EQ(logged("[ARRANGE] add a layer refused — a folder is open (submenuPath 0, satellite "
                     "true)")
                  .size(),
              1u);
    EXPECT_TRUE(logged("no layer added").empty());
    model->satelliteParent = std::nullopt;

    model->editArrangeMode = false;
    ring->arrangeMode().arrangeRenameLayer(layerID(1), "Z");
    EXPECT_EQ(names()[1], "B");
    EXPECT_EQ(logged("[ARRANGE] rename a layer refused — no stored menu is being arranged").size(),
              1u);
    EXPECT_EQ(steps(), 0u);
}

// This test verifies that undo of an add goes back to the layer on show and removes the added
// layer with what it held; redo brings it back and shows it again.
TEST_F(ArrangeMenu, UndoAndRedoOfAnAdd) {
    ring->arrangeMode().arrangeSwitchLayer(layerID(1), "row", false);
    ring->arrangeMode().arrangeAddLayer();
    const platform::Uuid added = menu().layers.back().id;
    ASSERT_EQ(ring->currentLayerID(), added);

    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(menu().layers.size(), 4u);
    EXPECT_EQ(ring->currentLayerID(), layerID(1));
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeRedoStack.size(), 1u);
    EXPECT_TRUE(model->arrangeCanRedo.peek());
    EXPECT_EQ(logged("[ARRANGE] undo → the menu's layers restored (universal, 4 layers)").size(),
              1u);

    ring->arrangeMode().arrangeRedoStep();
    EXPECT_EQ(menu().layers.size(), 5u);
    EXPECT_EQ(menu().layers.back().id, added);
    EXPECT_EQ(ring->currentLayerID(), added);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 1)
        << "replays push nothing";
}

// This test verifies deleting layers: the shown start layer switches to its neighbour first,
// moves the start, archives the pills, closes the popover and says so; another layer leaves
// the ring where it is; undo brings the deleted layer back whole, as the start, on show.
TEST_F(ArrangeMenu, DeletingLayersAndUndoingIt) {
    struct Case {
        const char* name;
        int shown;
        int deleted;
        int landsOn;  // the index, before the delete, of the layer on show after it
        bool startMoves;
    };
    const Case cases[] = {
        {"the shown start layer", 0, 0, 1, true},
        {"the shown last layer", 3, 3, 2, false},
        {"another layer", 1, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        ring->arrangeMode().arrangeSwitchLayer(layerID(c.shown), "row", false);
        const platform::Uuid gone = layerID(c.deleted);
        const platform::Uuid lands = layerID(c.landsOn);
        const std::vector<std::string> pillsBefore = facedOf(gone);
        LayerPopoverController::shared().present(gone, "universal", hub(), std::nullopt,
                                                 ring->arrangeMode());
        ASSERT_TRUE(LayerPopoverController::shared().panel);
        forgetLogged();

        ring->arrangeMode().arrangeDeleteLayer(gone);
        EXPECT_EQ(menu().layers.size(), 3u);
        EXPECT_FALSE(menu().index(gone));
        EXPECT_EQ(ring->currentLayerID(), lands);
        EXPECT_EQ(menu().startLayerID == menu().layers[0].id && c.startMoves, c.startMoves);
        const std::string position = std::to_string(c.deleted + 1);
        const std::string name(1, static_cast<char>('A' + c.deleted));
        EXPECT_EQ(logged("[ARRANGE] layer " + position + " '" + name +
                         "' deleted — 2 pill(s) → History (" + name + ")" +
                         (c.startMoves ? "; the start moved to layer 1" : ""))
                      .size(),
                  1u);
        EXPECT_EQ(PillLibrary::shared().deleted().size(), 2u);
        EXPECT_EQ(PillLibrary::shared().deleted()[0].sourceMenu, name);
        EXPECT_FALSE(LayerPopoverController::shared().panel);
        ASSERT_FALSE(FiredToast::presented().empty());
        EXPECT_EQ(FiredToast::presented().back().view.text, "Deleted layer " + position);
        EXPECT_EQ(FiredToast::presented().back().hold, 4);

        ring->arrangeMode().arrangeUndoStep();
        EXPECT_EQ(menu().layers.size(), 4u);
        EXPECT_EQ(menu().layers[static_cast<std::size_t>(c.deleted)].id, gone);
        EXPECT_EQ(facedOf(gone), pillsBefore);
        EXPECT_EQ(menu().startLayerID, layerID(0));
        EXPECT_EQ(ring->currentLayerID(), layerID(c.shown));
    }
}

// This test verifies that the only layer of a menu is never deleted.
TEST_F(ArrangeMenu, TheLastLayerStays) {
    RadialConfig copy = ConfigManager::shared().config();
    copy.menus.at("universal").layers.resize(1);
    ConfigManager::shared().save(std::move(copy));
    ring->ringComposition().recomposeSessionRing();
    LayerPopoverController::shared().present(layerID(0), "universal", hub(), std::nullopt,
                                             ring->arrangeMode());
    ring->arrangeMode().arrangeDeleteLayer(layerID(0));
    EXPECT_EQ(menu().layers.size(), 1u);
    EXPECT_EQ(logged("[LAYER] key refused — the last layer of a menu is never deleted").size(), 1u);
    EXPECT_TRUE(LayerPopoverController::shared().panel) << "the popover stays open";
}

// This test verifies the popover's actions: a change saves and leaves one step; the same name
// (spaces around it too), a key another layer holds and the start again change nothing.
TEST_F(ArrangeMenu, PopoverActionsChangeOnlyWhatDiffers) {
    ring->arrangeMode().arrangeRenameLayer(layerID(1), "  B \n");
    ring->arrangeMode().arrangeMakeStartLayer(layerID(0));
    const LayerKeyVerdict duplicate = ring->arrangeMode().arrangeSetLayerKey(layerID(1), "3");
    EXPECT_EQ(duplicate, LayerKeyVerdict::duplicate(2));
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(logged("— nothing changed").size(), 3u);

    ring->arrangeMode().arrangeRenameLayer(layerID(1), " Work ");
    EXPECT_EQ(names()[1], "Work");
    EXPECT_EQ(ring->arrangeMode().arrangeSetLayerKey(layerID(1), "9"), LayerKeyVerdict::set());
    EXPECT_EQ(menu().layers[1].key, "9");
    ring->arrangeMode().arrangeMakeStartLayer(layerID(2));
    EXPECT_EQ(menu().startLayerID, layerID(2));
    EXPECT_EQ(steps(), 3u);
    EXPECT_EQ(model->arrangeLayerRowStore.layerFaces.get()[1].name, "Work");

    ring->arrangeMode().arrangeUndoStep();
    ring->arrangeMode().arrangeUndoStep();
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(names()[1], "B");
    EXPECT_EQ(menu().layers[1].key, "2");
    EXPECT_EQ(menu().startLayerID, layerID(0));
}

// This test verifies that a structure step never holds the blank seats arranging made, and that
// with a folder open its replay is refused and the step kept until the folder closes.
TEST_F(ArrangeMenu, StructureStepsLeaveBlanksOutAndWaitForFolders) {
    RadialConfig copy = ConfigManager::shared().config();
    std::vector<SliceConfig> rows = copy.menus.at("universal").layers[0].slices;
    const SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    rows.push_back(blank);
    copy.menus.at("universal").layers[0].slices = rows;
    ConfigManager::shared().save(std::move(copy));
    ring->arrangeMode().arrangeEmptySliceIDsForTesting().insert(blank.id);

    const std::optional<ArrangeSnapshot> snapshot =
        ring->arrangeMode().structuralSnapshot(std::nullopt);
    ASSERT_TRUE(snapshot && snapshot->structure);
    EXPECT_EQ(snapshot->structure->layers[0].slices.size(), 2u);
    EXPECT_EQ(snapshot->ref.layerID, layerID(0));
    EXPECT_TRUE(snapshot->slices.empty());

    ring->arrangeMode().arrangeRenameLayer(layerID(2), "Z");
    model->satelliteParent = 0;
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(names()[2], "Z");
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(logged("undo refused — a folder is open; its step changes the menu's layers").size(),
              1u);
    model->satelliteParent = std::nullopt;
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(names()[2], "C");
    EXPECT_EQ(steps(), 0u);
}

// This test verifies a structure step that cannot be put back here: the layer on show would
// vanish and the step's own layer is not in the menu, so nothing changes, the cancel feel plays
// and the step stays.
TEST_F(ArrangeMenu, AStructureStepThatCannotBeRestoredStays) {
    MenuLayers<SliceConfig> structure = menu();
    structure.layers.erase(structure.layers.begin());
    ring->arrangeMode().pushArrangeUndo({{"universal", platform::Uuid::random()}, {}, structure});
    const RadialConfig before = ConfigManager::shared().config();
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_TRUE(ConfigManager::shared().config() == before);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(felt(HapticFeel::cancel), 1u);
    EXPECT_EQ(logged("[ARRANGE] undo: the menu could not be restored here — kept").size(), 1u);
}

// This test verifies the names deleted pills are archived under: the menu's name, then the layer's
// title or, in a menu of several layers, its number; nothing for a layer that is not stored.
TEST_F(ArrangeMenu, LayerDisplayNames) {
    RadialConfig copy = ConfigManager::shared().config();
    copy.ensureMenu("window");
    copy.menus.at("universal").layers[1].name = "";
    copy.menus.at("window").layers[1].name = "Mail";
    ConfigManager::shared().save(std::move(copy));
    const RadialConfig& config = ConfigManager::shared().config();
    const auto id = [&](const char* key, std::size_t i) {
        return config.menus.at(key).layers[i].id;
    };
    struct Case {
        LayerRef ref;
        std::string name;
    };
    const Case cases[] = {
        {{"universal", id("universal", 0)}, "A"},
        {{"universal", id("universal", 1)}, "Main · 2"},
        {{"universal", platform::Uuid::random()}, "A"},  // a vanished layer names the first
        {{"window", id("window", 0)}, "Window"},
        {{"window", id("window", 1)}, "Window · Mail"},
        {{"window", id("window", 2)}, "Window · 3"},
        {{"deck", platform::Uuid::random()}, "Control Deck"},
        {{"somewhere@site", platform::Uuid::random()}, ""},
        {{"compass", platform::Uuid::random()}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(layerDisplayName(config, c.ref), c.name) << c.ref.menu;
}

}  // namespace
}  // namespace kestramond
