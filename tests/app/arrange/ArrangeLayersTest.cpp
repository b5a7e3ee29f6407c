// Switching the arranged layer and stepping through the arrange history on a stored menu of
// three layers.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/overlays/FiredToast.h"
#include "KestramondCore/cues/HapticFeel.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;

class ArrangeLayers : public ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        arrangeLayers(3, 3);
    }
    LayerRef ref(int i) const { return {"universal", layerID(i)}; }
    std::vector<SliceConfig> pillsOf(int i) const {
        return *ConfigManager::shared().config().slices(ref(i));
    }
    // The labels of the rows with a face: arranging seats blank rows on the free seats.
    static std::vector<std::string> faced(const std::vector<SliceConfig>& rows) {
        std::vector<std::string> out;
        for (const SliceConfig& row : rows)
            if (!row.isFaceless()) out.push_back(row.label);
        return out;
    }
    std::vector<std::string> shownFaces() const { return faced(model->slices.peek()); }
};

// This test verifies the refusals in their order: the delete card before the hand, the hand by
// its press point alone, the editor before a folder; each leaves the arranged layer alone.
TEST_F(ArrangeLayers, SwitchRefusalsComeInOrder) {
    struct Case {
        const char* name;
        bool card;
        bool hand;
        bool editor;
        bool folder;
        const char* reason;
    };
    const Case cases[] = {
        {"card and hand", true, true, false, false, "the delete card is up"},
        {"press point alone", false, true, false, false, "a pill is in the hand"},
        {"editor and folder", false, false, true, true, "an editor is open"},
        {"folder", false, false, false, true, "a folder is open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetLogged();
        if (c.card) model->arrangeDeleteAsk = KestramondModel::ArrangeDeleteAsk{};
        if (c.hand)
            ring->arrangeDrag().dragStateForTesting().editPressPoint = platform::Point(3, 4);
        ring->editMode().liveEditModeForTesting() = c.editor;
        if (c.folder) model->satelliteParent = 0;
        EXPECT_FALSE(ring->arrangeMode().arrangeSwitchLayer(layerID(1), "row", true));
        EXPECT_EQ(logged("arrange switch refused"),
                  std::vector<std::string>{"arrange switch refused — " + std::string(c.reason) +
                                           " (row)"});
        EXPECT_EQ(ring->currentLayerID(), layerID(0));
        model->arrangeDeleteAsk = std::nullopt;
        ring->arrangeDrag().dragStateForTesting().editPressPoint.reset();
        ring->editMode().liveEditModeForTesting() = false;
        model->satelliteParent = std::nullopt;
    }
    EXPECT_TRUE(ring->arrangeMode().arrangeSwitchLayer(layerID(0), "row", true));
    EXPECT_EQ(logged("that layer is already arranged (row)").size(), 1u);
    EXPECT_FALSE(ring->arrangeMode().arrangeSwitchLayer(platform::Uuid::random(), "row", true));
    EXPECT_EQ(logged(" is not in this menu (row)").size(), 1u);
}

// This test verifies a switch: the old layer's leftover blanks are removed, the ring shows the
// new layer, the row marks it, and the steps along the row wrap around both ends.
TEST_F(ArrangeLayers, SwitchingCleansTheOldLayerAndMovesTheRing) {
    RadialConfig copy = ConfigManager::shared().config();
    std::vector<SliceConfig> first = pillsOf(0);
    const SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    first.push_back(blank);
    copy.setSlices(first, ref(0));
    ConfigManager::shared().save(std::move(copy));
    ring->arrangeMode().arrangeEmptySliceIDsForTesting().insert(blank.id);

    EXPECT_TRUE(ring->arrangeMode().arrangeSwitchLayer(layerID(1), "row", true));
    EXPECT_EQ(ring->currentLayerID(), layerID(1));
    EXPECT_EQ(pillsOf(0).size(), 3u) << "the blank left with the old layer";
    EXPECT_EQ(shownFaces(), (std::vector<std::string>{"b0", "b1", "b2"}));
    EXPECT_TRUE(model->arrangeLayerRowStore.layerFaces.get()[1].arranged);
    EXPECT_EQ(logged("[LAYER] arrange → layer 2 'B' (row)").size(), 1u);

    ring->arrangeMode().arrangeStepLayer(1);
    ring->arrangeMode().arrangeStepLayer(1);
    EXPECT_EQ(ring->currentLayerID(), layerID(0)) << "right from the last reaches the first";
    ring->arrangeMode().arrangeStepLayer(-1);
    EXPECT_EQ(ring->currentLayerID(), layerID(2)) << "left from the first reaches the last";
    EXPECT_EQ(logged("(←)").size(), 1u);

    model->satelliteParent = 0;
    forgetLogged();
    ring->arrangeMode().arrangeStepLayer(1);
    EXPECT_EQ(ring->currentLayerID(), layerID(2));
    EXPECT_TRUE(logged("refused").empty()) << "the row is hidden: nothing at all";
}

// This test verifies undo and redo across layers: undo of a step of another layer switches to
// it first and restores its pills; redo brings the change back; undo again restores again.
TEST_F(ArrangeLayers, UndoSwitchesToTheStepsLayerThenRestores) {
    const std::vector<SliceConfig> before = pillsOf(0);
    std::vector<SliceConfig> changed = before;
    changed.pop_back();
    ring->arrangeMode().writeLaneSlices(ref(0), changed);
    ASSERT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size(), 1u);
    ASSERT_TRUE(ring->arrangeMode().arrangeSwitchLayer(layerID(1), "row", false));

    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(ring->currentLayerID(), layerID(0));
    EXPECT_EQ(faced(pillsOf(0)), faced(before));
    EXPECT_EQ(pillsOf(0).size(), 8u) << "restored with its free seats held by blank rows";
    EXPECT_EQ(shownFaces(), (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_TRUE(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.empty());
    ASSERT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeRedoStack.size(), 1u);
    // The layer shown again has its free seats held by blank rows, so the redo step keeps them.
    EXPECT_EQ(faced(ring->arrangeMode().arrangeHistoryForTesting().arrangeRedoStack[0].slices),
              faced(changed));
    EXPECT_TRUE(model->arrangeCanRedo.peek());
    EXPECT_FALSE(model->arrangeCanUndo.peek());

    ring->arrangeMode().arrangeRedoStep();
    EXPECT_EQ(faced(pillsOf(0)), faced(changed));
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(faced(pillsOf(0)), faced(before));
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 1)
        << "replays push nothing";
}

// This test verifies the history's refusals: a step of another menu stays with the cancel feel
// and a 2.5 s toast; steps of layers that are gone are dropped in one press.
TEST_F(ArrangeLayers, OtherMenusAreRefusedAndStaleStepsDropped) {
    {
        RadialConfig copy = ConfigManager::shared().config();
        copy.ensureMenu("window");
        ConfigManager::shared().save(std::move(copy));
    }
    const platform::Uuid windowLayer =
        ConfigManager::shared().config().menus.at("window").layers[0].id;
    ring->arrangeMode().pushArrangeUndo({{"window", windowLayer}, {}, std::nullopt});
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size(), 1u);
    EXPECT_EQ(logged("[ARRANGE] undo: the next step belongs to window — refused, kept").size(), 1u);
    const auto toasts = FiredToast::shownInfos();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, "The next undo is in Window — arrange it there");
    EXPECT_EQ(toasts.back().hold, 2.5);
    EXPECT_EQ(felt(HapticFeel::cancel), 1u);

    ring->arrangeMode().arrangeHistoryForTesting() = {};
    ring->arrangeMode().pushArrangeUndo(
        {{"somewhere@site", platform::Uuid::random()}, {}, std::nullopt});
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(FiredToast::shownInfos().back().text,
              "The next undo is in another menu — arrange it there")
        << "a key that names no menu has no name";

    ring->arrangeMode().arrangeHistoryForTesting() = {};
    for (int i = 0; i < 2; ++i)
        ring->arrangeMode().pushArrangeUndo(
            {{"universal", platform::Uuid::random()}, {}, std::nullopt});
    ring->arrangeMode().arrangeUndoStep();
    EXPECT_TRUE(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.empty());
    EXPECT_EQ(logged("a step of a layer that no longer exists — dropped").size(), 2u);
    EXPECT_EQ(logged("[ARRANGE] undo: nothing to undo").size(), 1u);

    model->editArrangeMode = false;
    ring->arrangeMode().arrangeRedoStep();
    EXPECT_EQ(logged("[ARRANGE] redo: not arranging").size(), 1u);
}

}  // namespace
}  // namespace kestramond
