/*
 * Checks the compass ring that RingHand builds from a RadialConfig: four lane seats followed by
 * two fixtures. The builder tests change a local copy of the shared config, set the picker's
 * windowResolved flag, call makePickerLayer, then compare the returned layer with the picker state
 * that call left behind. That state lives on the ring and is rewritten by the next build, so it
 * has to be read before building again. The last test goes through resolveSessionContext instead,
 * which takes the lane from the session state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

using Lane = GrammarEngine::PickerLane;

class CompassTest : public testing::OpenRingFixture {
protected:
    // What a slice shows and where it sits. The id is left out because it differs on every build
    // and could not be written into an expected table.
    struct Seat {
        std::string label;
        std::string icon;
        std::optional<int> slot;
        bool operator==(const Seat&) const = default;
    };
    static std::vector<Seat> seats(const RingSession::Layer& layer) {
        std::vector<Seat> out;
        for (const auto& p : layer.slices) out.push_back({p.label, p.icon, p.slot});
        return out;
    }
    // Looks each slice's id up in the picker's lane table and skips slices without an entry. The
    // fixtures have none, so six slices give four lanes, in slice order. Only valid for the layer
    // built last.
    std::vector<Lane> lanesOf(const RingSession::Layer& layer) {
        std::vector<Lane> out;
        for (const auto& p : layer.slices)
            if (auto at = ring->ringHand().picker().pillLanes.find(p.id);
                at != ring->ringHand().picker().pillLanes.end())
                out.push_back(at->second);
        return out;
    }
};

// This test verifies the compass's seats from the configuration: the first four lane names on
// the even seats (any other name is a main seat), the disabled positions when no app was found,
// the two fixtures on their configured seats, and an empty label falling back to the default.
TEST_F(CompassTest, SeatsFollowTheConfiguredOrder) {
    // In `seats` the number is the configured slot, while `disabled` holds positions in the slice
    // list. In the first case {1, 2} therefore means Context and Window, which sit on slots 2 and
    // 4. In the second case the fifth name, "context", gets no seat, and Settings shares slot 2
    // with "Rings": a shared slot moves neither of them.
    struct Case {
        const char* name;
        std::vector<std::string> order;
        bool windowResolved;
        radial::SlotMap fixtures;
        std::map<std::string, std::string> labels;
        std::vector<Seat> seats;
        std::vector<Lane> lanes;
        std::set<int> disabled;
    } cases[] = {
        {"shipped order, no app under the pointer",
         {"main", "context", "window", "switcher"},
         false,
         {},
         {},
         {{"Menu", "kestramond.mark", 0},
          {"Context", "scope", 2},
          {"Window", "macwindow", 4},
          {"Apps", "kestramond.appmark", 6},
          {"Settings", "gearshape", 3},
          {"Controls", "dial.medium", 5}},
         {Lane::main, Lane::context, Lane::window, Lane::switcher},
         {1, 2}},
        {"more than four names, a twice-named lane and an unknown one",
         {"window", "deck", "window", "switcher", "context"},
         true,
         {{"settings", 2}},
         {{"main", "Rings"}, {"window", ""}},
         {{"Window", "macwindow", 0},
          {"Rings", "kestramond.mark", 2},
          {"Window", "macwindow", 4},
          {"Apps", "kestramond.appmark", 6},
          {"Settings", "gearshape", 2},
          {"Controls", "dial.medium", 5}},
         {Lane::window, Lane::main, Lane::window, Lane::switcher},
         {}},
    };
    for (const auto& c : cases) {
        RadialConfig config = ConfigManager::shared().config();
        config.compassOrder = c.order;
        config.compassFixtureSlots = c.fixtures;
        config.compassLabels = c.labels;
        // Set for every case, as the flag outlives a single build. It alone decides the disabled
        // seats here: both cases pass the same bundle id.
        ring->ringHand().pickerForTesting().windowResolved = c.windowResolved;
        const auto layer = ring->ringHand().makePickerLayer(config, "com.apple.Notes");
        EXPECT_EQ(seats(layer), c.seats) << c.name;
        EXPECT_EQ(lanesOf(layer), c.lanes) << c.name;
        // lanesOf sees only ids that are in the layer, so the table's size is compared too.
        // Entries left over from the case before would make it 8 instead of 4.
        EXPECT_EQ(ring->ringHand().picker().pillLanes.size(), c.lanes.size())
            << c.name << ": one id per seat";
        EXPECT_EQ(ring->ringHand().picker().disabledIndices, c.disabled) << c.name;
        EXPECT_EQ(layer.id, RingHand::compassLayerID()) << c.name;
        EXPECT_EQ(layer.name, "Compass") << c.name;
        for (const auto& p : layer.slices) EXPECT_TRUE(p.hideLabel) << c.name << " " << p.label;
        // The fixtures come after the four lane seats whatever their slots: Settings is slice 4 on
        // slot 3 in one case and on slot 2 in the other.
        EXPECT_EQ(layer.slices[4].actionType, "settings") << c.name;
        EXPECT_EQ(layer.slices[5].actionType, "system") << c.name;
        EXPECT_EQ(layer.slices[5].script, "arrange") << c.name;
    }
}

// This test verifies what the lane seats hold: the start pills of their rings (the window seat
// none until an app is found), and fresh pill ids on every build with the lane table replaced.
TEST_F(CompassTest, LaneSeatsCarryTheirRingsStartPillsUnderFreshIds) {
    RadialConfig config = ConfigManager::shared().config();
    const auto universal =
        RingComposition::composeRing(RingSession::RingLane::universal(), config, true);
    // The start index is clamped into the layer list, so the ring must have at least one layer.
    const auto& start = universal.layers[static_cast<std::size_t>(
        std::clamp(universal.startIndex(), 0, static_cast<int>(universal.layers.size()) - 1))];
    ring->ringHand().pickerForTesting().windowResolved = false;
    const auto first = ring->ringHand().makePickerLayer(config, "");
    ASSERT_EQ(first.slices.size(), 6u);
    EXPECT_EQ(first.slices[0].actionType, "submenu");
    EXPECT_EQ(first.slices[0].children.value_or(std::vector<SliceConfig>{}), start.slices);
    // value_or makes missing children and an empty list count alike.
    EXPECT_EQ(first.slices[2].children.value_or(std::vector<SliceConfig>{}).size(), 0u)
        << "the window seat is empty without an app";
    EXPECT_FALSE(first.slices[3].children.value_or(std::vector<SliceConfig>{}).empty())
        << "the switcher seat holds the switcher's pills";

    const auto second = ring->ringHand().makePickerLayer(config, "");
    for (std::size_t i = 0; i < first.slices.size(); ++i)
        EXPECT_NE(first.slices[i].id, second.slices[i].id) << i;
    // The config is unchanged between the two builds, so 4 rather than 8 shows that the first
    // build's entries are gone.
    EXPECT_EQ(ring->ringHand().picker().pillLanes.size(), 4u);
    EXPECT_FALSE(ring->ringHand().picker().pillLanes.contains(first.slices[0].id));
    EXPECT_TRUE(ring->ringHand().picker().pillLanes.contains(second.slices[0].id));
}

// This test verifies the session's rings without a stored menu: the compass lane opens on the
// one compass layer, and the hub-alone ring keeps its layer id from one open to the next.
TEST_F(CompassTest, RingsWithoutAStoredMenuKeepTheirLayerIds) {
    const RadialConfig config = ConfigManager::shared().config();
    // The lane has to be set before resolving, since the call itself is given only the config.
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    auto compass = ring->resolveSessionContext(config);
    ASSERT_TRUE(compass);
    ASSERT_EQ(compass->effectiveLayers.size(), 1u);
    EXPECT_EQ(compass->effectiveLayers[0].id, RingHand::compassLayerID());
    EXPECT_EQ(compass->menu.kind, RingKind::compass);
    EXPECT_EQ(compass->menu.key, std::nullopt);
    EXPECT_EQ(compass->menu.startLayerID, RingHand::compassLayerID());

    std::vector<platform::Uuid> alone;
    for (int open = 0; open < 2; ++open) {
        ring->stateForTesting().lane = TriggerStep::Lane::window;
        // The note is set on each pass, so both opens start from the same state even if resolving
        // uses it up.
        ring->stateForTesting().pendingHubNote = "No window under the pointer";
        auto context = ring->resolveSessionContext(config);
        ASSERT_TRUE(context);
        ASSERT_EQ(context->effectiveLayers.size(), 1u);
        EXPECT_EQ(context->effectiveLayers[0].name, "Window");
        EXPECT_TRUE(context->effectiveLayers[0].slices.empty());
        // The start id must name the ring's only layer, even though that layer has no slices.
        EXPECT_EQ(context->menu.startLayerID, context->effectiveLayers[0].id);
        alone.push_back(context->effectiveLayers[0].id);
    }
    EXPECT_EQ(alone[0], RingHand::hubAloneLayerID());
    EXPECT_EQ(alone[1], alone[0]);
    // Both rings have a fixed layer id, so equal ids would make them indistinguishable by layer.
    EXPECT_NE(RingHand::hubAloneLayerID(), RingHand::compassLayerID());
}

}  // namespace
}  // namespace kestramond
