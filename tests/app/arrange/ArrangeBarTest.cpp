// The arrange bar and the layer row: where their buttons answer, what the keys do, the drop mode
// and the layer popover; and the menu list beside the ring with the reopen rules.

#include <gtest/gtest.h>

#include <cstdio>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/arrange/columns/ArrangeNavModel.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "KestramondCore/arrange/ArrangeDropMode.h"
#include "KestramondCore/arrange/ArrangeKeys.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond::testing {
namespace {

class ArrangeBar : public ArrangeFixture {
protected:
    using Action = ArrangeBarAction;
    using Kind = Action::Kind;

    void arrangeWithLayers(int k) {
        arrangeRoot(pills(4));
        std::vector<ArrangeLayerFace> faces;
        for (int i = 0; i < k; ++i)
            faces.push_back({platform::Uuid::random(), "L", "", i == 0, i == 0});
        model->arrangeLayerRowStore.layerFaces = faces;
    }
    ArrangeMode::ArrangeBarGeometry geometry() { return *ring->arrangeMode().arrangeBarGeometry(); }
    platform::Point layerButton(double dx) {
        const auto g = geometry();
        return {g.cx + dx, g.hubY - g.lift(g.pillSize)};
    }
    platform::Point barButton(double dx) {
        const auto g = geometry();
        return {g.cx + dx, g.y};
    }
    std::optional<bool> storedFolderMode() {
        return platform::UserDefaults::standard().boolean("arrange.folderMode");
    }
};

// This test verifies the layer row with seven layers: eight buttons centred at −182 … 182, the
// last adding a layer; a point on the boundary of two touching discs takes the left one.
TEST_F(ArrangeBar, SevenLayersSpreadAroundTheBarsCentre) {
    arrangeWithLayers(7);
    const auto& faces = model->arrangeLayerRowStore.layerFaces();
    const double offsets[] = {-182, -130, -78, -26, 26, 78, 130, 182};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const auto hit = ring->arrangeMode().arrangeUndoButtonHit(layerButton(offsets[i]));
        ASSERT_TRUE(hit);
        if (i < 7)
            EXPECT_EQ(*hit, Action::forLayer(faces[static_cast<std::size_t>(i)].id));
        else
            EXPECT_EQ(hit->kind, Kind::addLayer);
    }
    EXPECT_EQ(*ring->arrangeMode().arrangeUndoButtonHit(layerButton(0)),
              Action::forLayer(faces[3].id));
    EXPECT_FALSE(ring->arrangeMode().arrangeUndoButtonHit(layerButton(182 + 27)));
}

// This test verifies the layer row's log line: its buttons (each layer and the add button) and
// the height they answer at, in screen points y up.
TEST_F(ArrangeBar, TheLayerRowLogsWhereItsButtonsAnswer) {
    arrangeRoot(pills(4));
    ring->arrangeMode().publishArrangeLayerRow();
    const std::size_t layers = model->arrangeLayerRowStore.layerFaces().size();
    ASSERT_GT(layers, 0u);
    const auto g = geometry();
    const double lift = g.lift(g.pillSize);
    char want[160];
    std::snprintf(want, sizeof want,
                  "[LAYERROW] %d buttons — hit y=%.0f (hub %.0f, bar %.0f, lift %.0f, screen y-up)",
                  static_cast<int>(layers) + 1, g.hubY - lift, g.hubY, g.y, lift);
    EXPECT_FALSE(logged(want).empty());
}

// This test verifies which bar buttons answer on which lane: the compass only undo, redo and
// done; the context lane also the app chooser and focus mode; other lanes not those two.
TEST_F(ArrangeBar, WhichButtonsAnswerOnWhichLane) {
    struct Case {
        const char* name;
        TriggerStep::Lane lane;
        bool portals;
    } lanes[] = {{"main", TriggerStep::Lane::main, false},
                 {"context", TriggerStep::Lane::context, false},
                 {"compass", TriggerStep::Lane::compass, true}};
    const std::pair<Kind, double> buttons[] = {
        {Kind::undo, -122},       {Kind::redo, -70},       {Kind::done, 210},
        {Kind::swapMode, 18},     {Kind::folderMode, 122}, {Kind::insertMode, 70},
        {Kind::contextApp, -262}, {Kind::focusMode, -314}, {Kind::share, -210}};
    arrangeRoot(pills(4));
    for (const Case& c : lanes) {
        SCOPED_TRACE(c.name);
        ring->stateForTesting().lane = c.lane;
        model->arrangePortalsOnly = c.portals;
        for (const auto& [kind, dx] : buttons) {
            const bool always = kind == Kind::undo || kind == Kind::redo || kind == Kind::done;
            const bool contextOnly = kind == Kind::contextApp || kind == Kind::focusMode;
            const bool answers =
                always || (!c.portals && (!contextOnly || c.lane == TriggerStep::Lane::context));
            const auto hit = ring->arrangeMode().arrangeUndoButtonHit(barButton(dx));
            EXPECT_EQ(hit.has_value(), answers) << static_cast<int>(kind);
            if (hit) {
                EXPECT_EQ(hit->kind, kind);
            }
        }
    }
}

// This test verifies the drop modes: the folder button twice goes back to swap, writing the
// default true then false; the current mode again does nothing at all; insert from folder.
TEST_F(ArrangeBar, DropModesAndTheStoredFolderMode) {
    arrangeRoot(pills(4));
    ring->arrangeMode().performArrangeBarAction({Kind::folderMode, {}});
    EXPECT_EQ(ring->arrangeMode().arrangeDropMode(), ArrangeDropMode::folder);
    EXPECT_EQ(storedFolderMode(), true);
    ring->arrangeMode().performArrangeBarAction({Kind::insertMode, {}});
    EXPECT_EQ(ring->arrangeMode().arrangeDropMode(), ArrangeDropMode::insert);
    EXPECT_EQ(storedFolderMode(), false);
    EXPECT_FALSE(model->arrangeFolderMode.peek());
    ring->arrangeMode().performArrangeBarAction({Kind::folderMode, {}});
    ring->arrangeMode().performArrangeBarAction({Kind::folderMode, {}});
    EXPECT_EQ(ring->arrangeMode().arrangeDropMode(), ArrangeDropMode::swap);
    EXPECT_EQ(storedFolderMode(), false);
    clearLog();
    ring->arrangeMode().performArrangeBarAction({Kind::swapMode, {}});
    EXPECT_TRUE(logged("[ARRANGE] mode →").empty()) << "the current mode again does nothing";
    ring->arrangeMode().setArrangeDropMode(ArrangeDropMode::insert, "⇧ tap");
    EXPECT_EQ(logged("[ARRANGE] mode → insert (⇧ tap)").size(), 1u);
}

// This test verifies the keys: nothing without a visible arranging ring; F toggles folder mode
// except on the compass; a mode change mid-drag re-asks the preview.
TEST_F(ArrangeBar, ArrangeKeys) {
    arrangeRoot(pills(4));
    ring->setVisible(false);
    EXPECT_FALSE(ring->arrangeMode().arrangeKey(ArrangeKeys::Step::folderMode));
    ring->setVisible(true);
    EXPECT_TRUE(ring->arrangeMode().arrangeKey(ArrangeKeys::Step::folderMode));
    EXPECT_EQ(ring->arrangeMode().arrangeDropMode(), ArrangeDropMode::folder);
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    EXPECT_FALSE(ring->arrangeMode().arrangeKey(ArrangeKeys::Step::folderMode));
    EXPECT_EQ(ring->arrangeMode().arrangeDropMode(), ArrangeDropMode::folder);
    ring->stateForTesting().lane = TriggerStep::Lane::main;
    holdRoot(1);
    ring->arrangeMode().performArrangeBarAction({Kind::swapMode, {}});
    EXPECT_EQ(logged("[ARRANGE] ⇧ up → SWAP mid-drag — preview re-asked").size(), 1u);
}

// This test verifies focus mode and the popover: focus flips and saves; the popover's bottom
// edge is centred 30 points below the layer button; a layer that is not in the row opens none.
TEST_F(ArrangeBar, FocusModeAndTheLayerPopover) {
    arrangeLayers(3, 2);
    const bool was = ConfigManager::shared().config().focusModeOn;
    ring->arrangeMode().performArrangeBarAction({Kind::focusMode, {}});
    EXPECT_EQ(ConfigManager::shared().config().focusModeOn, !was);
    EXPECT_EQ(model->arrangeFocusOn.peek(), !was);

    const auto& faces = model->arrangeLayerRowStore.layerFaces();
    ring->arrangeMode().openLayerPopover(faces[2].id);
    ASSERT_TRUE(LayerPopoverController::shared().panel);
    const platform::Point anchor = layerButton((2 - 1.5) * 52) - platform::Point{0, 30};
    EXPECT_EQ(LayerPopoverController::shared().panel->frame(),
              platform::Rect(anchor.x - 160, anchor.y, 320, 430));
    EXPECT_EQ(LayerPopoverController::shared().model.number.get(), 3);
    EXPECT_EQ(logged("[ARRANGE] layer 3 popover").size(), 1u);
    LayerPopoverController::shared().close();
    ring->arrangeMode().openLayerPopover(platform::Uuid::random());
    EXPECT_FALSE(LayerPopoverController::shared().panel);
}

// This test verifies the menu list: with every context menu empty it lists the four lane rows
// and the compass; an app arranged without a menu still gets its lit row; an empty compass label
// keeps the default title; a deck with layers but no pills gets no row.
TEST_F(ArrangeBar, TheMenuListRows) {
    editConfig([](RadialConfig& c) {
        c.ensureMenu(MenuStoreKey::context("com.example.empty"));
        c.ensureMenu(std::string(MenuStoreKey::deck));
        for (auto& [key, menu] : c.menus)
            if (key != "universal")
                for (auto& layer : menu.layers) layer.slices.clear();
        c.compassLabels["main"] = "";
        c.compassLabels["window"] = "Windows!";
    });
    ring->stateForTesting().sessionMenu.kind = RingKind::universal;
    ring->arrangeMode().publishArrangeNav();
    auto titles = [] {
        std::vector<std::string> out;
        for (const auto& row : ArrangeNavModel::shared().rows()) out.push_back(row.title);
        return out;
    };
    EXPECT_EQ(titles(),
              (std::vector<std::string>{"Universal Menu", "Windows!", "App Launcher", "Compass"}));
    EXPECT_EQ(ArrangeNavModel::shared().current(), ArrangeNav::Dest::universal());
    int announced = 0;
    platform::ui::Cancellation heard = ArrangeNavModel::shared().subscribe([&] { ++announced; });
    ring->arrangeMode().publishArrangeNav();
    EXPECT_EQ(announced, 0) << "the same list is not rewritten";
    heard.cancel();

    ring->stateForTesting().sessionMenu.kind = RingKind::context;
    ring->stateForTesting().sessionMenu.appBundleId = "com.example.fresh";
    ring->arrangeMode().publishArrangeNav();
    ASSERT_EQ(ArrangeNavModel::shared().rows().size(), 5u);
    EXPECT_EQ(ArrangeNavModel::shared().rows()[1].dest,
              ArrangeNav::Dest::context("com.example.fresh"));
    EXPECT_EQ(ArrangeNavModel::shared().current(), ArrangeNav::Dest::context("com.example.fresh"));
    EXPECT_EQ(logged("[ARRANGE] menu list: 5 rows (0 apps), lit=context(com.example.fresh)").size(),
              1u);
}

// This test verifies the reopen's refusals: the destination already arranged (no force) and a
// preset for another app, or while not arranging, do nothing at all.
TEST_F(ArrangeBar, ReopenRefusals) {
    arrangeRoot(pills(4));
    ring->stateForTesting().sessionMenu.kind = RingKind::universal;
    ring->arrangeMode().arrangeReopen(ArrangeNav::Dest::universal(), "menu list", false);
    ring->stateForTesting().sessionMenu.kind = RingKind::context;
    ring->stateForTesting().sessionMenu.appBundleId = "com.apple.mail";
    ring->arrangeMode().refreshAfterPresetInstall("com.apple.Notes");
    model->editArrangeMode = false;
    ring->arrangeMode().refreshAfterPresetInstall("com.apple.mail");
    EXPECT_TRUE(logged("[ARRANGE] reopen").empty());
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(felt(HapticFeel::snap), 0u);
}

}  // namespace
}  // namespace kestramond::testing
