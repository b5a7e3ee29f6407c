// The ring a session composes from the stored menus, the recompose while it is open, the rows of
// the level shown (alternates swapped in or parked ones added), the fixed seat table and the
// sizes the panel is made for.

#include <gtest/gtest.h>

#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/layout/FlipSpring.h"
#include "KestramondCore/model/LayerIDs.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

using RingLane = RingSession::RingLane;

// Builds rings from hand-made menus and checks what the composition hands on: the layers with
// their start, the layer keys given to the trigger engine, the rows resolved for the current
// level, the fixed seats and the slice counts. Stored menus become the session's effective layers,
// and the rows are then resolved from the current layer or an open folder, with the model's flip
// state deciding which alternates show. The tests set session and model state directly and then
// make one call, so that state must be in place first. The seat table and its spacing are static
// values in RingMetrics, shared by all rings, which is why the seat test sets them again for each
// case.
class RingCompositionTest : public testing::OpenRingFixture {
protected:
    // Leaving out the start gives the menu a random id that matches none of its layers, which is
    // how the cases get a start id that names no layer.
    static MenuLayers<SliceConfig> menu(std::vector<Layer> layers,
                                        std::optional<platform::Uuid> start = std::nullopt) {
        MenuLayers<SliceConfig> m;
        m.startLayerID = start.value_or(platform::Uuid::random());
        m.layers = std::move(layers);
        return m;
    }
    // A star marks a row whose alternate stands in for the main, so one list comparison checks the
    // order, the length and which rows were substituted.
    static std::vector<std::string> labels(const std::vector<SliceConfig>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(row.label + (row.isAltSubstituted ? "*" : ""));
        return out;
    }
};

// This test verifies the composition of every lane from a configuration, with the edge cases of
// missing menus, empty layer lists and start ids that name no layer.
TEST_F(RingCompositionTest, EveryLaneComposesFromItsStoredMenu) {
    // Every case shares these two layers, so their ids stay fixed and a case can name the expected
    // start layer by id.
    const Layer a = layer("A", pills(2)), b = layer("B", pills(3));
    const std::string bid = "com.example.notes";
    const std::string ctx = "ctx:" + bid;
    // The menus are the input and the fields from key on are the expected result. startIndex and
    // startID are checked separately because a ring can have a start id and still no layers.
    struct Case {
        const char* name;
        std::map<std::string, MenuLayers<SliceConfig>> menus;
        RingLane lane;
        std::optional<std::string> key;
        RingKind kind;
        std::optional<std::string> app;
        std::size_t layers;
        int startIndex;
        std::optional<platform::Uuid> startID;
        std::size_t verbatim;
    };
    // The id is derived from the context key and the index 0, so the expected value can be
    // computed here without composing a ring first.
    const platform::Uuid fresh = LayerIDs::deterministic(ctx, 0);
    // The empty outcomes differ by lane. A missing universal or switcher menu gives no layers and
    // no start id, a missing app menu gives one made-up layer, and an app menu stored without
    // layers gives no layers but still carries the derived start id. Where the stored start id
    // names no layer, the ring reports the first layer's id in its place, not the stored one.
    const std::vector<Case> cases = {
        {"universal, start on its second layer",
         {{"universal", menu({a, b}, b.id)}},
         RingLane::universal(),
         "universal",
         RingKind::universal,
         std::nullopt,
         2,
         1,
         b.id,
         2},
        {"universal not stored",
         {},
         RingLane::universal(),
         "universal",
         RingKind::universal,
         std::nullopt,
         0,
         0,
         std::nullopt,
         0},
        {"a start id naming no layer starts on the first",
         {{"universal", menu({a, b})}},
         RingLane::universal(),
         "universal",
         RingKind::universal,
         std::nullopt,
         2,
         0,
         a.id,
         2},
        {"window of no app",
         {{"window", menu({a}, a.id)}},
         RingLane::window(""),
         "window",
         RingKind::window,
         std::nullopt,
         1,
         0,
         a.id,
         1},
        {"window of an app",
         {{"window", menu({a}, a.id)}},
         RingLane::window(bid),
         "window",
         RingKind::window,
         bid,
         1,
         0,
         a.id,
         1},
        {"deck",
         {{"deck", menu({a, b}, a.id)}},
         RingLane::deck(),
         "deck",
         RingKind::deck,
         std::nullopt,
         2,
         0,
         a.id,
         2},
        {"an app without a menu has one empty addressable layer",
         {},
         RingLane::context(bid),
         ctx,
         RingKind::context,
         bid,
         1,
         0,
         fresh,
         0},
        {"a stored context menu without layers",
         {{ctx, menu({})}},
         RingLane::context(bid),
         ctx,
         RingKind::context,
         bid,
         0,
         0,
         fresh,
         0},
        {"a stored context menu",
         {{ctx, menu({a, b}, b.id)}},
         RingLane::context(bid),
         ctx,
         RingKind::context,
         bid,
         2,
         1,
         b.id,
         2},
        {"the switcher's layers are never verbatim",
         {{"apps", menu({a, b}, b.id)}},
         RingLane::apps(),
         "apps",
         RingKind::apps,
         std::nullopt,
         2,
         1,
         b.id,
         0},
        {"no switcher menu",
         {},
         RingLane::apps(),
         "apps",
         RingKind::apps,
         std::nullopt,
         0,
         0,
         std::nullopt,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadialConfig config;
        config.menus = c.menus;
        // The whole ring is rebuilt from the lane and the configuration alone; no open session is
        // needed for this call.
        const auto ring = RingComposition::composeRing(c.lane, config, true);
        EXPECT_EQ(ring.menu.key, c.key);
        EXPECT_EQ(ring.menu.kind, c.kind);
        EXPECT_EQ(ring.menu.appBundleId, c.app);
        EXPECT_EQ(ring.layers.size(), c.layers);
        EXPECT_EQ(ring.startIndex(), c.startIndex);
        EXPECT_EQ(ring.menu.startLayerID, c.startID);
        // Only the number of verbatim entries is compared. It equals the number of stored layers
        // on the lanes that keep them as they are, and is 0 for the switcher and for the made-up
        // layer of an app without a menu.
        EXPECT_EQ(ring.menu.verbatim.size(), c.verbatim);
        // The composition does not depend on the site folder.
        EXPECT_EQ(RingComposition::composeRing(c.lane, config, false).layers, ring.layers);
    }
    // The fresh layer of an app without a menu is empty and the same in every session.
    RadialConfig none;
    const auto fresh1 = RingComposition::composeRing(RingLane::context(bid), none, true);
    // This must stop the test on failure, because the lines below index the first layer.
    ASSERT_EQ(fresh1.layers.size(), 1u);
    EXPECT_EQ(fresh1.layers[0].id, fresh);
    EXPECT_TRUE(fresh1.layers[0].slices.empty());
    EXPECT_EQ(fresh1.layers[0].name, "");
    EXPECT_EQ(fresh1.layers[0].key, "");
}

// This test verifies that the recompose stores only what changed: an unchanged menu leaves the
// trigger engine alone, a changed one hands it the new layer keys, and a compass session or a
// context key without a bundle id changes nothing.
TEST_F(RingCompositionTest, RecomposeComparesBeforeItStores) {
    // Cutting the menu to two layers with keys of their own makes the expected key list exactly
    // two entries long. The fixture's configuration has to hold a universal menu, since at()
    // throws for a missing key.
    editConfig([](RadialConfig& c) {
        auto& universal = c.menus.at("universal");
        universal.layers.resize(2);
        universal.layers[0].key = "1";
        universal.layers[1].key = "2";
    });
    // The session's key and kind tell the recompose which stored menu to follow, so both are set
    // before the call.
    ring->stateForTesting().sessionMenu.key = "universal";
    ring->stateForTesting().sessionMenu.kind = RingKind::universal;
    ring->ringComposition().recomposeSessionRing();
    const auto composed = ring->effectiveLayers();
    ASSERT_EQ(composed.size(), 2u);
    ASSERT_EQ(ring->ringFolders().layerChange().openRingKeys.size(), 2u);
    EXPECT_EQ(engine.withRingKeys([](auto& s) { return s.snapshot.openLayerKeys; }),
              ring->ringFolders().layerChange().openRingKeys);

    // Unchanged: the engine's copy is not written again.
    const RingKeys::LayerKeys marker{std::uint16_t{99}};
    // The marker has one entry while the ring has two keys, so any rewrite by the recompose would
    // replace it and show up in the comparison below.
    engine.withRingKeys([&](auto& s) { s.snapshot.openLayerKeys = marker; });
    ring->ringComposition().recomposeSessionRing();
    EXPECT_EQ(ring->effectiveLayers(), composed);
    EXPECT_EQ(engine.withRingKeys([](auto& s) { return s.snapshot.openLayerKeys; }), marker);

    // Changed keys reach the engine.
    editConfig([](RadialConfig& c) { c.menus.at("universal").layers[1].key = "3"; });
    // Only the second layer's key differs from the last composition, and that is enough for both
    // the session's layers and the engine's copy to be replaced.
    ring->ringComposition().recomposeSessionRing();
    EXPECT_EQ(ring->effectiveLayers()[1].key, "3");
    EXPECT_EQ(engine.withRingKeys([](auto& s) { return s.snapshot.openLayerKeys; }),
              ring->ringFolders().layerChange().openRingKeys);
    // Without this check the comparison above could also hold if the ring's own keys happened to
    // equal the marker.
    EXPECT_NE(ring->ringFolders().layerChange().openRingKeys, marker);

    // Rings with no stored menu to follow.
    for (const auto& [key, kind] : std::vector<std::pair<std::optional<std::string>, RingKind>>{
             {std::nullopt, RingKind::compass}, {"ctx:", RingKind::context}}) {
        // The layer exists in no stored menu, so finding it afterwards shows that the recompose
        // left the session's layers alone.
        ring->setEffectiveLayers({layer("kept", pills(1))});
        // Clearing the whole menu first keeps the universal key and start id from the earlier
        // steps out of these two cases.
        ring->stateForTesting().sessionMenu = {};
        ring->stateForTesting().sessionMenu.key = key;
        ring->stateForTesting().sessionMenu.kind = kind;
        const auto before = ring->sessionMenu();
        ring->ringComposition().recomposeSessionRing();
        EXPECT_EQ(ring->sessionMenu(), before);
        EXPECT_EQ(ring->effectiveLayers()[0].name, "kept");
    }
}

// This test verifies the rows at the root with alternates showing: an in-seat alternate swaps in
// from flip 0.5 (or latched), a parked one never swaps but joins at the end keeping its slot, and
// the drawn rows never swap.
TEST_F(RingCompositionTest, ResolvedRowsFollowTheAlternates) {
    // The alternate of "a" has no seat of its own and that of "d" names seat 3, where "d" itself
    // sits, so both swap in place. The alternate of "b" is parked on seat 5, away from its host,
    // and can only join as an extra row.
    std::vector<SliceConfig> rows = {withAlt(pill("a")), withAlt(pill("b"), 5), pill("c"),
                                     withAlt(pill("d", 3), 3)};
    openOn({layer("L", rows)});
    struct Case {
        const char* name;
        bool active;
        double flip;
        std::optional<double> freeze;
        bool latchA;
        bool display;
        std::vector<std::string> labels;
    };
    // The frozen case has a live flip of 0.9 but a freeze of 0.2; 0.2 is below 0.5, so the mains
    // stay. In the latched case only "a" swaps, while "d" keeps its main, yet the parked alternate
    // of "b" still joins although the alternates layer is off.
    const Case cases[] = {
        {"alternates off", false, 0, std::nullopt, false, false, {"a", "b", "c", "d"}},
        {"flip 0.4 keeps the mains",
         true,
         0.4,
         std::nullopt,
         false,
         false,
         {"a", "b", "c", "d", "b alt*"}},
        {"flip 0.5 swaps in-seat alternates",
         true,
         0.5,
         std::nullopt,
         false,
         false,
         {"a alt*", "b", "c", "d alt*", "b alt*"}},
        {"a frozen flip wins", true, 0.9, 0.2, false, false, {"a", "b", "c", "d", "b alt*"}},
        {"a latched pill swaps at any flip",
         false,
         0,
         std::nullopt,
         true,
         false,
         {"a alt*", "b", "c", "d", "b alt*"}},
        {"drawn rows never swap",
         true,
         1,
         std::nullopt,
         false,
         true,
         {"a", "b", "c", "d", "b alt*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->altLayerActive = c.active;
        // The first and last values are equal, so the flip rests at the tested value instead of
        // running towards another.
        model->ringFlip = FlipSpring{c.flip, 0, c.flip};
        model->rootFlipFreeze = c.freeze;
        model->altLatchedPillID =
            c.latchA ? std::optional<platform::Uuid>(rows[0].id) : std::nullopt;
        const auto resolved = ring->ringComposition().resolvedSlices(c.display);
        EXPECT_EQ(labels(resolved), c.labels);
        // A fifth row exists only when the parked alternate has joined; with the alternates off
        // there are four rows and nothing to check here.
        if (resolved.size() == 5) {
            EXPECT_EQ(resolved[4].slot, 5);  // the parked alternate keeps its own seat
            EXPECT_FALSE(resolved[4].altActionBox);
        }
        EXPECT_EQ(resolved[0].id, rows[0].id);  // a swapped-in alternate takes its host's id
    }
    // A drilled folder shows its children as stored.
    SliceConfig folder = pill("folder");
    // "x" has an alternate that would swap in at the root with the layer on and the flip at 1, so
    // seeing plain "x" below shows that folders skip the substitution.
    folder.children = std::vector<SliceConfig>{withAlt(pill("x")), pill("y")};
    ring->ringFolders().submenuPathForTesting() = {folder};
    model->altLayerActive = true;
    model->ringFlip = FlipSpring{1, 0, 1};
    EXPECT_EQ(labels(ring->ringComposition().resolvedSlices(false)),
              (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(ring->ringComposition().visibleSlices(),
              ring->ringComposition().resolvedSlices(false));
    // A current layer out of range yields nothing.
    ring->ringFolders().submenuPathForTesting().clear();
    // The folder path has to be empty by now, or the folder's children would be returned and the
    // missing layer would never be looked up.
    ring->setEffectiveLayers({});
    EXPECT_TRUE(ring->ringComposition().resolvedSlices(false).empty());
}

// A substituted pill on the drawn ring keeps the parked alternates while the flip runs back or a
// satellite is open, even with the alternates layer off.
TEST_F(RingCompositionTest, ParkedAlternatesStayWhileTheFlipRunsBack) {
    const std::vector<SliceConfig> rows = {withAlt(pill("a"), 4), pill("b")};
    openOn({layer("L", rows)});
    SliceConfig shown = pill("shown");
    shown.isAltSubstituted = true;
    // This sets what is drawn at the moment, apart from the stored layer; the resolved rows still
    // come from the layer, so "shown" itself never appears in the results.
    model->slices = std::vector<SliceConfig>{shown};
    // A substituted pill on the drawn ring is not enough by itself: with the flip at rest and no
    // satellite open, the parked alternate is left out.
    EXPECT_EQ(labels(ring->ringComposition().resolvedSlices(true)),
              (std::vector<std::string>{"a", "b"}));
    // The flip is at 0.01 on its way to 0, so even this small remainder keeps the parked row in
    // the list.
    model->ringFlip = FlipSpring{0.01, 0, 0};
    EXPECT_EQ(labels(ring->ringComposition().resolvedSlices(true)),
              (std::vector<std::string>{"a", "b", "a alt*"}));
    model->ringFlip = FlipSpring{};
    // The flip is back at rest, so the open satellite alone now holds the parked row. Its parent
    // is pill 0, a valid index that must not be taken for no parent.
    model->satelliteParent = 0;
    EXPECT_EQ(labels(ring->ringComposition().resolvedSlices(false)),
              (std::vector<std::string>{"a", "b", "a alt*"}));
}

// This test verifies the fixed seat table and its spacing on each kind of ring, with its log line.
TEST_F(RingCompositionTest, FixedSeatsFollowTheRingAndItsMenu) {
    struct Case {
        const char* name;
        TriggerStep::Lane lane;
        std::optional<std::string> key;
        int pills;
        bool inFolder;
        bool arrangingWithTable;
        std::optional<std::vector<int>> table;
        int spacing;
        std::string line;
    };
    const std::vector<int> eight{0, 1, 2, 3, 4, 5, 6, 7};
    // No table and an empty table are different results: nine pills do not fit eight seats and
    // give none, while an empty root or folder gives an empty table. Three deck pills get no table
    // at rest, but seats 0, 1 and 2 while arranging.
    const std::vector<Case> cases = {
        {"nine pills", TriggerStep::Lane::main, "universal", 9, false, false, std::nullopt, 8, ""},
        {"eight pills on a fixed-eight menu", TriggerStep::Lane::main, "universal", 8, false, false,
         eight, 8, "[SLOTS] fixed table [0, 1, 2, 3, 4, 5, 6, 7] for 'Main' alt=false"},
        {"the compass spaces four", TriggerStep::Lane::compass, std::nullopt, 8, false, false,
         eight, 4, "[SLOTS] fixed table [0, 1, 2, 3, 4, 5, 6, 7] for 'Main' alt=false"},
        {"a deck spreads its pills evenly", TriggerStep::Lane::main, "deck", 3, false, false,
         std::nullopt, 8, ""},
        {"arranging keeps a table", TriggerStep::Lane::main, "deck", 3, false, true,
         std::vector<int>{0, 1, 2}, 8, "[SLOTS] fixed table [0, 1, 2] for 'Main' alt=false"},
        {"a folder always seats", TriggerStep::Lane::main, "deck", 2, true, false,
         std::vector<int>{0, 1}, 8, "[SLOTS] fixed table [0, 1] for 'Main' alt=false"},
        {"an empty root", TriggerStep::Lane::main, "deck", 0, false, false, std::vector<int>{}, 8,
         "[SLOTS] empty ring 'Main' — all 8 slots free"},
        {"an empty folder", TriggerStep::Lane::window, "window", 0, true, false, std::vector<int>{},
         8, "[SLOTS] empty ring 'Main' — all 8 slots free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The arranging case starts from a table holding only seat 5, and the expected 0, 1, 2
        // shows that the table is worked out again and not just kept.
        RingMetrics::fixedSlotTable = c.arrangingWithTable
                                          ? std::optional<std::vector<int>>(std::vector<int>{5})
                                          : std::nullopt;
        // The compass case leaves the spacing at 4, which would carry over into the next case
        // without this reset.
        RingMetrics::fixedSlotSpacingN = 8;
        ring->stateForTesting().lane = c.lane;
        ring->stateForTesting().sessionMenu.key = c.key;
        model->layerName = "Main";
        model->slices = pills(c.pills);
        model->submenuParent = c.inFolder ? std::optional<SliceConfig>(pill("f")) : std::nullopt;
        model->editArrangeMode = c.arrangingWithTable;
        // Log lines pile up across the cases, so each case compares against the count taken just
        // before its own call.
        const std::size_t before = logged("[SLOTS]").size();
        ring->ringComposition().refreshFixedSlots();
        EXPECT_EQ(RingMetrics::fixedSlotTable, c.table);
        EXPECT_EQ(RingMetrics::fixedSlotSpacingN, c.spacing);
        const auto lines = logged("[SLOTS]");
        if (c.line.empty()) {
            EXPECT_EQ(lines.size(), before);
        } else {
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_EQ(lines.back(), c.line);
        }
    }
    // Without a model there is no table.
    RadialMenuController bare;
    // An optional holding an empty table still counts as set, so the check below passes only if
    // the refresh really removes the table.
    RingMetrics::fixedSlotTable = std::vector<int>{};
    bare.ringComposition().refreshFixedSlots();
    EXPECT_FALSE(RingMetrics::fixedSlotTable);
}

// Checks how far the two counts look: the largest number of pills on any level decides, including
// folders inside folders. In the first case the layer has 3 pills but its folder holds 5, so the
// answer is 5.
TEST_F(RingCompositionTest, SizesReachIntoFolders) {
    SliceConfig folder = pill("f");
    folder.children = pills(5, "c");
    SliceConfig deeper = pill("g");
    SliceConfig inner = pill("h");
    inner.children = pills(7, "d");
    // The seven pills sit two levels down, under "g" and then "h", while the levels above hold at
    // most two, so a search of only the first folder level would miss them.
    deeper.children = std::vector<SliceConfig>{inner};
    // With no layers the count is still 1, whereas the count for a single list of slices starts at
    // 0.
    EXPECT_EQ(RingComposition::maxSliceCountAcrossLayers({}), 1);
    EXPECT_EQ(
        RingComposition::maxSliceCountAcrossLayers({layer("a", {pill("x"), folder, pill("y")})}),
        5);
    EXPECT_EQ(
        RingComposition::maxSliceCountAcrossLayers({layer("a", pills(2)), layer("b", {deeper})}),
        7);
    EXPECT_EQ(RingComposition::deepestSliceCount({}), 0);
    SliceConfig emptyFolder = pill("e");
    emptyFolder.children = std::vector<SliceConfig>{};
    // The empty folder is itself one pill on its level and its children add none, so the larger of
    // 1 and 0 is returned.
    EXPECT_EQ(RingComposition::deepestSliceCount({emptyFolder}), 1);
}

}  // namespace
}  // namespace kestramond
