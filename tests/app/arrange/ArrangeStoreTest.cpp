// The arranged-menu store: every write's undo step, skip, drop and save; menus created on their
// first write; the ring being arranged with a folder drilled in; a folder's children at any
// depth; the layer being edited; the undo stacks' pushes and flags; the layer row's faces.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/hand/RingHand.h"
#include "KestramondCore/model/LayerIDs.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;

class ArrangeStore : public ArrangeFixture {
protected:
    std::string configText() const { return ConfigManager::shared().config().encode(); }
    std::size_t steps() const {
        return ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size();
    }
    static SliceConfig folder(std::string label, std::vector<SliceConfig> children) {
        SliceConfig f = pill(std::move(label));
        f.actionType = "submenu";
        f.children = std::move(children);
        return f;
    }
};

// This test verifies the write's order over a table: the undo step (only in arrange mode and
// not while a restore writes) comes before the skip and drop checks, an unchanged list saves
// nothing, a missing layer is dropped, and a real change is saved and logged.
TEST_F(ArrangeStore, WritesTakeTheirStepThenSkipDropOrSave) {
    const std::vector<SliceConfig> rows = pills(3);
    struct Case {
        const char* name;
        bool arranging;
        bool restoring;
        bool missingLayer;
        bool sameList;
        std::size_t stepsPushed;
        bool written;
        const char* line;
    };
    const Case cases[] = {
        {"changed, arranging", true, false, false, false, 1, true,
         "[LIVEEDIT] menu editor saved 2 pills → universal layer "},
        {"unchanged", true, false, false, true, 0, false,
         "[LIVEEDIT] universal unchanged — no write"},
        {"missing layer", true, false, true, false, 1, false,
         " not found — WRITE DROPPED (2 pills)"},
        {"during a restore", true, true, false, false, 0, true,
         "[LIVEEDIT] menu editor saved 2 pills"},
        {"outside arrange", false, false, false, false, 0, true,
         "[LIVEEDIT] menu editor saved 2 pills"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeRoot(rows);
        ring->arrangeMode().arrangeHistoryForTesting() = {};
        ring->arrangeMode().publishArrangeUndoState();
        model->editArrangeMode = c.arranging;
        ring->arrangeMode().arrangeHistoryForTesting().arrangeRestoreInFlight = c.restoring;
        LayerRef ref = storedRef();
        if (c.missingLayer) ref.layerID = platform::Uuid::random();
        const std::vector<SliceConfig> before = stored();
        std::vector<SliceConfig> next = before;
        if (!c.sameList) next.pop_back();
        const std::string text = configText();
        forgetLogged();

        ring->arrangeMode().writeLaneSlices(ref, next);

        ASSERT_EQ(steps(), c.stepsPushed);
        if (c.stepsPushed) {
            EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack[0].ref, ref);
            EXPECT_FALSE(
                ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack[0].structure);
            if (!c.missingLayer) {
                EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack[0].slices,
                          before);
            }
        }
        EXPECT_EQ(configText() != text, c.written);
        EXPECT_EQ(stored() == next, c.written || c.sameList);
        EXPECT_EQ(logged(c.line).size(), 1u);
        EXPECT_EQ(model->arrangeCanUndo.peek(), c.stepsPushed > 0);
    }
}

// This test verifies a menu to be: reading it is an empty list without a log line, an empty
// write creates nothing, and the first real write creates the standard menu of four layers,
// fills its first layer and, in arrange mode, republishes the row on the next turn when the ring
// shows that menu.
TEST_F(ArrangeStore, TheFirstWriteOfAMenuToBeCreatesIt) {
    const std::string key = MenuStoreKey::context("com.example.notes");
    const LayerRef ref{key, LayerIDs::deterministic(key, 0)};
    ASSERT_FALSE(ConfigManager::shared().config().menus.contains(key));
    EXPECT_TRUE(ArrangeMode::isMenuToBe(ref, ConfigManager::shared().config()));
    EXPECT_FALSE(
        ArrangeMode::isMenuToBe({key, platform::Uuid::random()}, ConfigManager::shared().config()));
    EXPECT_FALSE(ArrangeMode::isMenuToBe({"banana", LayerIDs::deterministic("banana", 0)},
                                         ConfigManager::shared().config()));
    EXPECT_TRUE(ring->arrangeMode().laneSlices(ref).empty());
    EXPECT_TRUE(logged("read skipped").empty());

    ring->arrangeMode().writeLaneSlices(ref, {});
    EXPECT_FALSE(ConfigManager::shared().config().menus.contains(key));
    EXPECT_EQ(logged("[LIVEEDIT] " + key + " unchanged — no write").size(), 1u);

    model->editArrangeMode = true;
    ring->stateForTesting().sessionMenu.key = key;
    ring->arrangeMode().writeLaneSlices(ref, pills(2));
    const auto& menus = ConfigManager::shared().config().menus;
    ASSERT_TRUE(menus.contains(key));
    EXPECT_EQ(menus.at(key).layers.size(), 4u);
    EXPECT_EQ(labels(*ConfigManager::shared().config().slices(ref)),
              (std::vector<std::string>{"p0", "p1"}));
    EXPECT_TRUE(model->arrangeLayerRowStore.layerFaces.get().empty()) << "deferred";
    EXPECT_EQ(logged("[LANE] " + key + " had no menu — created through the one factory (4 layers)")
                  .size(),
              1u);
    runUntilIdle();
    EXPECT_EQ(model->arrangeLayerRowStore.layerFaces.get().size(), 4u);
}

// This test verifies the ring being arranged with a folder drilled in: reads give the folder's
// children, writes change only them and save the whole layer; a folder found only inside an
// alternate's children is neither read nor written.
TEST_F(ArrangeStore, TheDrilledFolderIsReadAndWrittenInPlace) {
    SliceConfig inner = folder("Inner", pills(2, "c"));
    SliceConfig host = pill("Host");
    host.setAltAction(folder("Alt", {inner}));
    SliceConfig outer = folder("Outer", pills(3, "o"));
    arrangeRoot({outer, pill("x"), host});
    const LayerRef ref = storedRef();

    model->submenuParent = outer;
    EXPECT_EQ(labels(ring->arrangeMode().ringSlices(ref)),
              (std::vector<std::string>{"o0", "o1", "o2"}));
    ring->arrangeMode().writeRingSlices(ref, pills(1, "n"));
    const std::vector<SliceConfig> layer = stored();
    EXPECT_EQ(labels(*layer[0].children), std::vector<std::string>{"n0"});
    EXPECT_EQ(layer[2].altAction(), host.altAction()) << "the rest of the layer stays";
    EXPECT_EQ(steps(), 1u);

    model->submenuParent = inner;
    EXPECT_EQ(labels(ring->arrangeMode().ringSlices(ref)),
              (std::vector<std::string>{"Outer", "x", "Host"}))
        << "not found: the layer's own pills";
    const std::string text = configText();
    ring->arrangeMode().writeRingSlices(ref, pills(1, "z"));
    EXPECT_EQ(configText(), text);
    EXPECT_EQ(steps(), 1u);
}

// This test verifies the depth-first search for a folder's children: a nested folder is found,
// an empty folder gives an empty list, a plain pill gives its stored children (absent), and
// alternates are not searched; `setChildren` changes the nested pill through every level.
TEST_F(ArrangeStore, ChildrenAreFoundAndReplacedAtAnyDepth) {
    SliceConfig deep = folder("Deep", pills(2, "d"));
    SliceConfig empty = pill("Empty");
    empty.actionType = "submenu";
    SliceConfig plain = pill("Plain");
    SliceConfig hidden = folder("Hidden", pills(1, "h"));
    SliceConfig carrier = pill("Carrier");
    carrier.setAltAction(hidden);
    std::vector<SliceConfig> list{folder("Top", {deep, empty}), plain, carrier};

    struct Case {
        const char* name;
        platform::Uuid id;
        std::optional<std::size_t> children;
    };
    const Case cases[] = {
        {"nested folder", deep.id, 2},
        {"folder without children", empty.id, 0},
        {"plain pill", plain.id, std::nullopt},
        {"inside an alternate", hidden.id, std::nullopt},
        {"unknown", platform::Uuid::random(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = ArrangeMode::childrenOf(c.id, list);
        EXPECT_EQ(found.has_value(), c.children.has_value());
        if (found && c.children) {
            EXPECT_EQ(found->size(), *c.children);
        }
    }

    const std::vector<SliceConfig> before = list;
    EXPECT_FALSE(ArrangeMode::setChildren(hidden.id, list, pills(1)));
    EXPECT_EQ(list, before);
    EXPECT_TRUE(ArrangeMode::setChildren(deep.id, list, {}));
    ASSERT_TRUE((*list[0].children)[0].children);
    EXPECT_TRUE((*list[0].children)[0].children->empty()) << "stored as an empty list";
}

// This test verifies which layer is edited: the layer on show, nothing without a stored menu
// or layers, and on the compass the drilled menu's start layer (a menu to be's first layer).
TEST_F(ArrangeStore, TheLayerBeingEdited) {
    arrangeRoot(pills(2));
    EXPECT_EQ(ring->arrangeMode().currentEditRef(),
              (LayerRef{"universal", ring->effectiveLayers()[0].id}));

    ring->stateForTesting().sessionMenu.key.reset();
    EXPECT_FALSE(ring->arrangeMode().currentEditRef());
    ring->stateForTesting().sessionMenu.key = "universal";
    ring->setEffectiveLayers({});
    EXPECT_FALSE(ring->arrangeMode().currentEditRef()) << "no layers";

    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    EXPECT_FALSE(ring->arrangeMode().currentEditRef()) << "nothing drilled";
    ring->ringHand().pickerForTesting().drilledLane = GrammarEngine::PickerLane::context;
    ring->stateForTesting().contextualBundleId = "com.example.notes";
    const std::string key = MenuStoreKey::context("com.example.notes");
    EXPECT_EQ(ring->arrangeMode().currentEditRef(),
              (LayerRef{key, LayerIDs::deterministic(key, 0)}));
    ring->ringHand().pickerForTesting().drilledLane = GrammarEngine::PickerLane::main;
    EXPECT_EQ(ring->arrangeMode().currentEditRef(),
              ConfigManager::shared().config().editableStartRef("universal"));
    EXPECT_FALSE(ConfigManager::shared().config().menus.contains(key)) << "nothing is created";
}

// This test verifies the stacks: the 51st push drops the oldest step while the serial counts
// it, a push ends the redo line, and the flags follow the stacks (dead on the compass lane).
TEST_F(ArrangeStore, PushesKeepFiftyStepsAndEndTheRedoLine) {
    for (int i = 0; i < 51; ++i)
        ring->arrangeMode().pushArrangeUndo(
            {{"universal", platform::Uuid::random()}, pills(i % 3 + 1), {}});
    ArrangeUndoState& undo = ring->arrangeMode().arrangeHistoryForTesting();
    EXPECT_EQ(undo.arrangeUndoStack.size(), 50u);
    EXPECT_EQ(undo.arrangeUndoPushSerial, 51);
    EXPECT_EQ(undo.arrangeUndoStack.front().slices.size(), 2u) << "the first step went";

    undo.arrangeRedoStack.push_back(undo.arrangeUndoStack.back());
    ring->arrangeMode().publishArrangeUndoState();
    EXPECT_TRUE(model->arrangeCanRedo.peek());
    int notified = 0;
    model->arrangeCanRedo.willSet = [&](const bool&) { ++notified; };
    ring->arrangeMode().publishArrangeUndoState();
    EXPECT_EQ(notified, 0) << "unchanged stacks write nothing";
    ring->arrangeMode().pushArrangeUndo({{"universal", platform::Uuid::random()}, {}, {}});
    model->arrangeCanRedo.willSet = nullptr;
    EXPECT_TRUE(undo.arrangeRedoStack.empty());
    EXPECT_FALSE(model->arrangeCanRedo.peek());
    EXPECT_EQ(notified, 1);

    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    ring->arrangeMode().publishArrangeUndoState();
    EXPECT_FALSE(model->arrangeCanUndo.peek()) << "the compass's own history";
}

// This test verifies the layer row: one face per layer in order, the start and the arranged
// layer marked; the same faces again do not touch the store; the compass leaves them alone.
TEST_F(ArrangeStore, TheLayerRowShowsOneFacePerLayer) {
    RadialConfig copy = ConfigManager::shared().config();
    MenuLayers<SliceConfig>& menu = copy.menus.at("universal");
    menu.layers.resize(3);
    menu.startLayerID = menu.layers[0].id;
    ConfigManager::shared().save(std::move(copy));
    const MenuLayers<SliceConfig> saved = ConfigManager::shared().config().menus.at("universal");
    ring->stateForTesting().sessionMenu.key = "universal";
    ring->stateForTesting().currentLayerID = saved.layers[1].id;

    ring->arrangeMode().publishArrangeLayerRow();
    const std::vector<ArrangeLayerFace>& faces = model->arrangeLayerRowStore.layerFaces.get();
    ASSERT_EQ(faces.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(faces[i].id, saved.layers[i].id);
        EXPECT_EQ(faces[i].name, saved.layers[i].name);
        EXPECT_EQ(faces[i].key, saved.layers[i].key);
        EXPECT_EQ(faces[i].isStart, i == 0);
        EXPECT_EQ(faces[i].arranged, i == 1);
    }

    int notified = 0;
    const auto watch = model->arrangeLayerRowStore.subscribe([&] { ++notified; });
    ring->arrangeMode().publishArrangeLayerRow();
    EXPECT_EQ(notified, 0);
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    ring->stateForTesting().currentLayerID = saved.layers[2].id;
    ring->arrangeMode().publishArrangeLayerRow();
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(ArrangeMode::layerRowFaces({}, std::nullopt).empty());
}

// This test verifies that an open layer popover follows the row: a visible one mirrors the
// saved layer, a hidden one is not asked, and one whose layer is gone closes.
TEST_F(ArrangeStore, AnOpenLayerPopoverFollowsTheRow) {
    arrangeLayers(3, 1);
    LayerPopoverController& popover = LayerPopoverController::shared();
    const platform::Uuid layer =
        ConfigManager::shared().config().menus.at("universal").layers[1].id;
    auto renameOutside = [&](const std::string& name) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.menus.at("universal").layers[1].name = name;
        ConfigManager::shared().save(std::move(copy));
    };
    struct Case {
        const char* name;
        bool hidden;
        bool layerGone;
        const char* shownName;  // afterwards, in the model
        bool open;              // afterwards
    };
    const Case cases[] = {
        {"visible", false, false, "Renamed", true},
        {"hidden panel", true, false, "B", true},
        {"layer gone", false, true, "B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renameOutside("B");
        popover.present(layer, "universal", hub(), std::nullopt, ring->arrangeMode());
        ASSERT_TRUE(popover.panel);
        if (c.hidden) popover.panel->orderOut();
        if (c.layerGone) {
            RadialConfig copy = ConfigManager::shared().config();
            copy.menus.at("universal").removeLayer(layer);
            ConfigManager::shared().save(std::move(copy));
        } else {
            renameOutside("Renamed");
        }
        ring->arrangeMode().publishArrangeLayerRow();
        EXPECT_EQ(popover.model.storedName.get(), c.shownName);
        EXPECT_EQ(popover.panel != nullptr, c.open);
        popover.close();
        if (c.layerGone) break;
    }
}

}  // namespace
}  // namespace kestramond
