// Ring states built as models of their own and hosted off the live ring, and the launch warm-up
// that draws every stored state once: the state list, the folder pull-outs, the pacing, the
// windows and the one closing line.

#include <cmath>

#include "Kestramond/diagnostics/EmergeParity.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "tests/app/diagnostics/ProbeFixture.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond::testing {
namespace {

using Variant = EmergeParity::Variant;

// These tests build ring states straight from the stored configuration, with no ring session open.
// Each one sets its menus first, because EmergeParity reads them from ConfigManager.
class RingStateTest : public ProbeFixture {
protected:
    // The fixed slot table is static and outlives a test; left set, it would shift the seats in
    // whichever test runs next.
    void TearDown() override {
        RingMetrics::fixedSlotTable.reset();
        ProbeFixture::TearDown();
    }
    static std::vector<std::string> names(const std::vector<Variant>& states) {
        std::vector<std::string> out;
        for (const Variant& v : states) out.push_back(v.name);
        return out;
    }
    // A state named after its menu, with an empty setup function, so the model shows just what the
    // menu stores.
    static Variant plain(const std::string& menu) { return {menu, menu, Variant::Room::ring, {}}; }
};

TEST_F(RingStateTest, AModelShowsTheFirstStoredLayerWithItsClockHeldAndItsPulsesLevel) {
    std::vector<SliceConfig> first = pills("a", 3);
    setMenus({{"universal", menu({first, pills("b", 5)}, true)}, {"deck", menu({pills("d", 2)})}});
    // The setup function raises emergePulse to 4, and primedPulse is expected to be 4 as well: the
    // two are levelled after the function has run, not before.
    std::shared_ptr<KestramondModel> m = EmergeParity::model(
        {"u", "universal", Variant::Room::ring,
         [](KestramondModel& model) { model.emergePulse = 4; }},
        0.3);
    ASSERT_TRUE(m);
    // The start layer is the second one, with five pills, yet the model shows the first stored
    // layer.
    EXPECT_EQ(m->slices.peek(), first);
    EXPECT_DOUBLE_EQ(m->emergence.bodyT(), 0.3);
    EXPECT_EQ(m->primedPulse.peek(), 4);
    EXPECT_TRUE(m->isOffscreenCopy);
    EXPECT_TRUE(m->probeHoldsEmergence);
    EXPECT_TRUE(m->isPresented.peek());
    // Only a menu with fixedEightSlots gets a seat table of its own, laid out for eight seats; the
    // deck menu below keeps none.
    EXPECT_EQ(m->seatTableOverride, DualList::slotTable(first, 8));
    EXPECT_FALSE(EmergeParity::model(plain("deck"), 1)->seatTableOverride);
    // A missing menu, and one without layers, give no model.
    EXPECT_FALSE(EmergeParity::model(plain("window"), 1));
    setMenus({{"universal", menu({})}});
    EXPECT_FALSE(EmergeParity::model(plain("universal"), 1));
}

TEST_F(RingStateTest, HostsSitAtTheirSlotFarOffScreenOrInvisiblyOnTheMainScreen) {
    setMenus({{"universal", menu({pills("a", 2)})}});
    struct Case {
        int slot;
        bool warm;
        std::optional<double> room;
        platform::Rect frame;
    };
    const platform::Point main = platform::Screen::main()->frame.origin;
    // Off-screen hosts step 720 points to the left per slot, whatever their size: slot 10 gives
    // −30000 − 7200 = −37200 and slot 3 gives −32160. Warm hosts ignore the slot and sit at the
    // main screen's origin. Without a given room the side is 700 off screen and 1100 when warm.
    for (const Case& c : {Case{0, false, {}, {-30000, -30000, 700, 700}},
                          Case{10, false, {}, {-37200, -30000, 700, 700}},
                          Case{3, false, 1100, {-32160, -30000, 1100, 1100}},
                          Case{5, true, {}, {main.x, main.y, 1100, 1100}},
                          Case{5, true, 700, {main.x, main.y, 700, 700}}}) {
        SCOPED_TRACE(::testing::Message() << "slot " << c.slot << (c.warm ? " warm" : ""));
        const EmergeParity::Hosted h =
            EmergeParity::host(EmergeParity::model(plain("universal"), 1), c.slot, c.warm,
                               std::nullopt, c.room);
        EXPECT_EQ(h.window->frame(), c.frame);
        EXPECT_EQ(h.window->styleMask(), platform::StyleMask::borderless);
        EXPECT_TRUE(h.window->isVisible());
        EXPECT_FALSE(h.window->canBecomeKey());
        // A warm host lies on the main screen over the user's windows, so it must be fully
        // transparent and let clicks through. The off-screen ones need neither.
        EXPECT_EQ(h.window->alphaValue(), c.warm ? 0.0 : 1.0);
        EXPECT_EQ(h.window->ignoresMouseEvents(), c.warm);
        // The two kinds are kept in separate lists, each with the newest host at the back.
        EXPECT_EQ((c.warm ? EmergeParity::warmWindows() : EmergeParity::windows()).back().window,
                  h.window);
    }
    EXPECT_EQ(EmergeParity::windows().size(), 3u);
    EXPECT_EQ(EmergeParity::warmWindows().size(), 2u);
}

TEST_F(RingStateTest, TheWarmUpListsTheUniversalRingItsFoldersArrangeThenTheOtherMenus) {
    SliceConfig empty = folder("empty", 0);
    SliceConfig none = pill("none");
    none.actionType = "submenu";
    // Folder states are named by the pill's index in the first layer, hence 1 and 4. The folder
    // with an empty child list and the submenu without one are passed over. Deck drops out because
    // its first layer is empty, and apps is left out even though it has pills.
    setMenus({{"universal", menu({{pill("a"), folder("f", 2), empty, none, folder("g", 1)},
                                  pills("later", 3)})},
              {"apps", menu({pills("app", 2)})},
              {"deck", menu({{}, pills("deck", 2)})},
              {"window", menu({pills("w", 1)})},
              {"ctx:com.b", menu({{folder("cf", 3)}})},
              {"ctx:com.a", menu({pills("ca", 2)})},
              {"zeta", menu({pills("z", 1)})}});
    // After the universal ring's states the window menu comes first; the others follow in key
    // order, each directly before its own folders.
    EXPECT_EQ(names(EmergeParity::warmStates()),
              (std::vector<std::string>{"universal", "universal folder 1", "universal folder 4",
                                        "arrange", "window", "ctx:com.a", "ctx:com.b",
                                        "ctx:com.b folder 0", "zeta"}));
    // An empty universal layer still yields the ring and arrange states, whereas a missing
    // universal menu, as below, empties the whole list, window included.
    setMenus({{"universal", menu({{}})}, {"window", menu({pills("w", 1)})}});
    EXPECT_EQ(names(EmergeParity::warmStates()),
              (std::vector<std::string>{"universal", "arrange", "window"}));
    setMenus({{"window", menu({pills("w", 1)})}});
    EXPECT_TRUE(EmergeParity::warmStates().empty());
}

TEST_F(RingStateTest, AFolderStateOpensItsFanPulledOutAlongItsSeat) {
    const AppearanceConfig look = ConfigManager::shared().config().appearance;
    // Stores the layer as the universal menu, builds the chosen folder's state and returns its
    // pull-out offset. The state number counts folders that have children, not pills, so 0 means
    // the first such folder wherever it sits.
    const auto pullOf = [](const std::vector<SliceConfig>& layer, int state) {
        setMenus({{"universal", menu({layer})}});
        const std::vector<Variant> folders = EmergeParity::folders("universal", layer);
        std::shared_ptr<KestramondModel> m = EmergeParity::model(folders.at(state), 1);
        EXPECT_TRUE(m->fanOpen.peek());
        EXPECT_EQ(m->satOpenT.peek(), 1);
        // satelliteParent holds the folder's index in the layer, and the fan must show that
        // folder's children.
        EXPECT_EQ(m->satelliteSlices.peek(), *layer[*m->satelliteParent.peek()].children);
        EXPECT_EQ(m->emergeKind.peek(), KestramondModel::EmergeKind::arrive);
        return *m->satPullOutOffset.peek();
    };
    // One pill: straight up (−90°) at the configured orbit.
    const double reachOne = look.pillSize * 0.5 + 6 + look.orbitRadius + 8;
    // y grows downwards, so straight up is a negative y. The reach adds half a pill, a gap of 6,
    // the orbit and 8 more.
    platform::Point one = pullOf({folder("f", 2)}, 0);
    EXPECT_NEAR(one.x, 0, 1e-9);
    EXPECT_NEAR(one.y, -reachOne, 1e-9);
    // Two pills: the orbit at least holds them apart; the second sits at +90°.
    const double orbitTwo = std::max(look.orbitRadius, (look.pillSize + 8) / 2);
    // Two seats lie 180° apart, so the centres are twice the orbit from each other; half of pill
    // size plus 8 is thus the smallest orbit that keeps the gap.
    platform::Point two = pullOf({pill("a"), folder("f", 2)}, 0);
    EXPECT_NEAR(two.x, 0, 1e-9);
    EXPECT_NEAR(two.y, look.pillSize * 0.5 + 6 + orbitTwo + 8, 1e-9);
    // A fixed table of as many seats spaces the orbit by its count and seats by its entries.
    RingMetrics::fixedSlotTable = std::vector<int>{0, 2, 4};
    RingMetrics::fixedSlotSpacingN = 8;
    // With a spacing count of 8, neighbours are 45° apart and their centres 2r·sin(22.5°) from
    // each other. Solving that for a distance of pill size plus 8 gives the smallest orbit, though
    // only three pills are shown.
    const double orbitFixed =
        std::max(look.orbitRadius, (look.pillSize + 8) / (2 * std::sin(M_PI / 8)));
    platform::Point fixed = pullOf({pill("a"), pill("b"), folder("f", 1)}, 0);
    const double reachFixed = look.pillSize * 0.5 + 6 + orbitFixed + 8;
    EXPECT_NEAR(fixed.x, reachFixed * std::cos(M_PI / 2), 1e-9);  // seat 4: 4 × 45 − 90 = 90°
    EXPECT_NEAR(fixed.y, reachFixed, 1e-9);
}

TEST_F(RingStateTest, TheWarmUpHostsOneStateEveryThirdOfASecondAndLogsOnceAllClosed) {
    setMenus({{"universal", menu({{pill("a"), folder("f", 2)}})},
              {"window", menu({pills("w", 2)})}});
    // universal, universal folder 1, arrange, window: the line comes 0.35 × 3 + 3 s after.
    EmergeParity::warm();
    // The first state is hosted without the clock moving; the others follow at 0.35, 0.70 and 1.05
    // s.
    runUntilIdle();
    ASSERT_EQ(EmergeParity::warmWindows().size(), 1u);
    const platform::Window& first = *EmergeParity::warmWindows().front().window;
    EXPECT_EQ(first.frame().size, (platform::Size{700, 700}));
    // Just past 0.35 s the folder state joins. It gets the larger 1100 window, while the plain
    // ring has 700.
    advance(0.36);
    ASSERT_EQ(EmergeParity::warmWindows().size(), 2u);
    EXPECT_EQ(EmergeParity::warmWindows().back().window->frame().size,
              (platform::Size{1100, 1100}));
    EXPECT_TRUE(EmergeParity::warmWindows().back().model->probeHoldsEmergence);
    // The clock now stands at 1.08 s, past the fourth state's start at 1.05 s, and no window has
    // reached its 3 s yet.
    advance(0.35 * 2);
    EXPECT_EQ(EmergeParity::warmWindows().size(), 4u);
    // Settled and applied: the goo is held and the ring fully emerged.
    advance(0.8);
    for (const EmergeParity::Hosted& h : EmergeParity::warmWindows()) {
        EXPECT_TRUE(h.model->probeHoldsGoo);
        EXPECT_DOUBLE_EQ(h.model->emergence.bodyT(), 1);
        EXPECT_EQ(h.model->primedPulse.peek(), h.model->emergePulse.peek());
    }
    // Brings the clock to just short of 4.05 s. Each window closes 3 s after it was hosted, at
    // 3.00, 3.35, 3.70 and 4.05 s, so only the last is still open and the closing line has to wait
    // for it.
    advance(4.05 - 1.86 - 0.02);
    EXPECT_TRUE(lines("[WARM]").empty());
    EXPECT_EQ(EmergeParity::warmWindows().size(), 1u);
    advance(0.04);
    EXPECT_TRUE(EmergeParity::warmWindows().empty());
    const std::vector<std::string> warm = lines("[WARM]");
    ASSERT_EQ(warm.size(), 1u);
    EXPECT_TRUE(warm[0].starts_with("[WARM] 4 states warmed in 4050 ms (the universal ring, its "
                                    "folders, the arrange entry, every other stored menu with "
                                    "pills and its folders) \u2014 scale 2, "))
        << warm[0];
    EXPECT_TRUE(warm[0].ends_with("DarkAqua")) << warm[0];
    advance(5);
    EXPECT_EQ(lines("[WARM]").size(), 1u);
}

TEST_F(RingStateTest, AStateWhoseMenuWentAwayCountsAsFinished) {
    setMenus({{"universal", menu({pills("a", 2)})}, {"window", menu({pills("w", 2)})}});
    EmergeParity::warm();
    // The states were already listed by warm(): universal, arrange and window. The window menu
    // goes away before its turn at 0.70 s.
    setMenus({{"universal", menu({pills("a", 2)})}});
    advance(10);
    const std::vector<std::string> warm = lines("[WARM]");
    ASSERT_EQ(warm.size(), 1u);
    // The lost state still counts among the 3 but opens no window. The last to close is therefore
    // arrange, hosted at 0.35 s: 350 + 3000 = 3350 ms, not the 3700 ms a full run would take.
    EXPECT_TRUE(warm[0].starts_with("[WARM] 3 states warmed in 3350 ms")) << warm[0];
}

class WarmUpSession : public SessionFixture {};

TEST_F(WarmUpSession, TheLaunchWarmUpWaitsWhileTheRingIsShown) {
    launch();
    openMain();
    // The launch itself arranges the warm-up, as the test doesn't call warm(). Twenty seconds with
    // the ring open must start none of it.
    advance(20);
    EXPECT_TRUE(linesWith("[WARM]").empty());
    EXPECT_TRUE(EmergeParity::warmWindows().empty());
    ring().dismiss(false, "test");
    runUntilIdle();
    // The postponed warm-up begins within about a second of the ring's dismissal, without another
    // launch.
    advance(1.01);
    EXPECT_FALSE(EmergeParity::warmWindows().empty());
    // Long enough for the states to be hosted and closed; a single line shows that the wait did
    // not queue up several warm-ups.
    advance(30);
    EXPECT_EQ(linesWith("[WARM]").size(), 1u);
    EXPECT_TRUE(EmergeParity::warmWindows().empty());
}

}  // namespace
}  // namespace kestramond::testing
