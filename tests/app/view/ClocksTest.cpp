/*
 * Checks the small observable objects that carry per-frame values to the views: what they start
 * with, when they announce a change and when they stay quiet. Most tests subscribe a counter or a
 * list, write values and compare what was heard with what is stored. Time comes from the platform
 * fixture's clock, which moves only when a test advances it, so stamps and frame reports come out
 * exact.
 */
#include <gtest/gtest.h>

#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/clocks/AltRevealClock.h"
#include "Kestramond/view/clocks/ArrangeLayerRowStore.h"
#include "Kestramond/view/clocks/EmergenceClock.h"
#include "Kestramond/view/clocks/FlightDotClock.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/clocks/HandClock.h"
#include "Kestramond/view/clocks/HubLeanClock.h"
#include "Kestramond/view/clocks/MenuDialTurnClock.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "Kestramond/view/clocks/RowHoverTable.h"
#include "Kestramond/view/clocks/SwellClock.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

using platform::ui::Cancellation;

class ClocksTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        StandInCalls::clear();
    }
    // Counts every announcement of `object` while the returned subscription lives.
    Cancellation count(platform::ui::ObservableObject& object, int& counter) {
        // The counter is captured by reference, so declare it before the subscription; it then
        // outlives the callback.
        return object.subscribe([&counter] { ++counter; });
    }
};

TEST_F(ClocksTest, ClocksStartAtTheirDefaults) {
    EmergenceClock emergence;
    EXPECT_EQ(emergence.bodyT(), 1.0);
    EXPECT_EQ(emergence.gooBlur(), 7.0);
    EXPECT_TRUE(emergence.cardCarry().empty());
    EXPECT_FALSE(emergence.cardTornID());
    HandClock hand;
    EXPECT_EQ(hand.offset(), (platform::Size{0, 0}));
    EXPECT_FALSE(hand.pressPoint());
    AltRevealClock alt;
    EXPECT_EQ(alt.t(), 1.0);
    EXPECT_EQ(alt.rootOut(), 1.0);
    EXPECT_FALSE(FlightDotClock().point());
    EXPECT_EQ(PaceClock::shared().pace(), FramePace::Pace::fast);
    // Comparing addresses shows that each call hands back the one shared object and not an equal
    // copy.
    EXPECT_EQ(&PaceClock::shared(), &PaceClock::shared());
    EXPECT_EQ(&HandClock::idle(), &HandClock::idle());
    EXPECT_EQ(SwellCell::idle().v(), 1.0);
    EXPECT_TRUE(ArrangeLayerRowStore().layerFaces().empty());
    HubLeanClock lean;
    EXPECT_EQ(lean.tilt(), (platform::Size{0, 0}));
    // Minus infinity makes a hub that has not moved count as still for an endless time, with no
    // separate flag to test.
    EXPECT_TRUE(std::isinf(lean.movedAt) && lean.movedAt < 0);
    SwellClock swell;
    // One table for each value of the bool key exists from the start, even while neither holds a
    // cell.
    EXPECT_EQ(swell.cells.size(), 2u);

    GooSpringState goo;
    // Index -1 stands for no target, since 0 is a real slice.
    EXPECT_EQ(goo.active.targetIndex, -1);
    EXPECT_EQ(goo.blurNow, 7.0);
    EXPECT_EQ(goo.chargePublished, 1.0);
    EXPECT_EQ(goo.chargePublishedIndex, -1);
    EXPECT_EQ(goo.chargeFull, 1.0);
    EXPECT_EQ(goo.chargeIndex, -1);
}

// This test verifies the swell publication rules: existing cells only, 1 for a missing index,
// and a tolerance of 0.0005.
TEST_F(ClocksTest, SwellPublishWritesExistingCellsBeyondTheTolerance) {
    struct Case {
        const char* name;
        double start;
        SwellClock::Values root;
        int publications;
        double after;
    } cases[] = {
        {"a change of 0.0004 is ignored", 1.0, {{2, 1.0004}}, 0, 1.0},
        {"a change of 0.0006 publishes", 1.0, {{2, 1.0006}}, 1, 1.0006},
        {"a missing index goes back to 1", 1.2, {}, 1, 1.0},
        {"an index without a cell creates nothing", 1.0, {{2, 1.0}, {7, 1.5}}, 0, 1.0},
    };
    for (const auto& c : cases) {
        SwellClock swell;
        SwellCell& cell = swell.cell(false, 2);
        // Written before the subscription below, so setting the start value does not count as a
        // publication.
        cell.v = c.start;
        int heard = 0;
        auto sub = count(cell, heard);
        // The first map goes to the cells under false and the second to those under true. With a
        // cell at 1.0, a value of 1.0004 is dropped and the cell keeps 1.0, while 1.0006 is stored
        // and announced once.
        swell.publish(c.root, {});
        EXPECT_EQ(heard, c.publications) << c.name;
        EXPECT_DOUBLE_EQ(cell.v(), c.after) << c.name;
        // Publishing must not make cells: index 7 in the last case leaves the table with only the
        // cell made above.
        EXPECT_EQ(swell.cells[false].size(), 1u) << c.name;
        EXPECT_TRUE(swell.cells[true].empty()) << c.name;
    }
    SwellClock swell;
    // Unlike publish, cell makes what is missing, and asking again gives the same object, so a
    // view can hold on to it. The bool is part of the key: index 3 names two different cells.
    EXPECT_EQ(&swell.cell(true, 3), &swell.cell(true, 3));
    EXPECT_NE(&swell.cell(true, 3), &swell.cell(false, 3));
}

TEST_F(ClocksTest, RowHoverMovesWithoutCreatingTheRowLeft) {
    RowHoverTable table;
    table.move(std::nullopt, 3);
    // Checked before flag(3) is called, so the entry must have come from move itself.
    ASSERT_EQ(table.flags.count(3), 1u);
    EXPECT_TRUE(table.flag(3).on.peek());
    int heard = 0;
    // Subscribed after the first move, so only later changes of row 3 are counted.
    auto sub = table.flag(3).on.subscribe([&] { ++heard; });
    table.move(std::nullopt, 3);  // already on: nothing
    EXPECT_EQ(heard, 0);
    table.move(5, std::nullopt);  // no flag for row 5 appears
    EXPECT_EQ(table.flags.count(5), 0u);
    table.move(3, std::nullopt);
    EXPECT_FALSE(table.flag(3).on.peek());
    EXPECT_EQ(heard, 1);
    // An equal write is stored silently.
    table.flag(3).on = false;
    EXPECT_EQ(heard, 1);
}

TEST_F(ClocksTest, HubLeanAlwaysPublishesButStampsOnlyChanges) {
    HubLeanClock lean;
    int moves = 0, published = 0;
    lean.onMove = [&] { ++moves; };
    auto sub = count(lean, published);
    // Time passes before each write, so a stamp taken by mistake on the equal write would differ
    // from the first one.
    advance(0.5);
    lean.setTilt({0.3, -0.1});
    const double stamped = lean.movedAt;
    EXPECT_DOUBLE_EQ(stamped, clock().uptime());
    advance(0.5);
    lean.setTilt({0.3, -0.1});
    // Both writes are announced, but the equal one neither calls onMove nor renews the stamp,
    // which goes on telling when the tilt last changed.
    EXPECT_EQ(published, 2);
    EXPECT_EQ(moves, 1);
    EXPECT_DOUBLE_EQ(lean.movedAt, stamped);
}

TEST_F(ClocksTest, FolderBackLightWritesDirectionFirstAndOnlyChanges) {
    // The steps share one light and build on each other: the fourth expects 45 only because the
    // second stored it. Do not reorder them.
    struct Step {
        const char* name;
        std::optional<int> pill;
        std::optional<double> toward;
        std::vector<std::string> heard;
        double direction;
    } steps[] = {
        {"nil over nil publishes nothing", std::nullopt, std::nullopt, {}, 0},
        {"direction then pill", 2, 45.0, {"direction", "pill"}, 45},
        {"same again publishes nothing", 2, 45.0, {}, 45},
        {"a nil direction keeps the stored one", 4, std::nullopt, {"pill"}, 45},
        {"clearing the pill", std::nullopt, std::nullopt, {"pill"}, 45},
    };
    FolderBackLight light;
    std::vector<std::string> heard;
    // Both sinks write to one list, which is what makes the order between the two properties
    // visible. The direction has to come first so that whoever reacts to the pill finds the
    // direction already set.
    auto a = light.towardHubDeg.sink([&] { heard.push_back("direction"); });
    auto b = light.pill.sink([&] { heard.push_back("pill"); });
    for (const auto& s : steps) {
        // Emptied for each step, so a step answers only for its own announcements.
        heard.clear();
        light.set(s.pill, s.toward);
        EXPECT_EQ(heard, s.heard) << s.name;
        EXPECT_EQ(light.pill(), s.pill) << s.name;
        EXPECT_EQ(light.towardHubDeg(), s.direction) << s.name;
    }
    EXPECT_EQ(&FolderBackLight::shared(), &FolderBackLight::shared());
}

TEST_F(ClocksTest, DialWheelsAreMadeOnceAndForgottenQuietly) {
    MenuDialTurnClock dials;
    int spunHeard = 0;
    auto sub = dials.spun.sink([&] { ++spunHeard; });
    dials.forgetSpins();  // nothing to forget: nothing published
    EXPECT_EQ(spunHeard, 0);

    const auto id = platform::Uuid::random();
    DialWheel& wheel = dials.wheel(id);
    // The second request returns the wheel made by the first and publishes nothing, so the count
    // below is 1 after two calls.
    EXPECT_EQ(&dials.wheel(id), &wheel);
    EXPECT_EQ(spunHeard, 1);
    EXPECT_EQ(dials.spun().count(id), 1u);
    EXPECT_EQ(wheel.beat.label, "dial wheel");
    EXPECT_EQ(wheel.targetDeg, 0);
    EXPECT_FALSE(wheel.targetD);
    EXPECT_EQ(wheel.velD, 0);
    ASSERT_TRUE(wheel.model.lock());
    // The wheel's link to its dial is weak; the entry in the wheels table is what keeps the dial
    // alive.
    EXPECT_EQ(wheel.model.lock(), dials.wheels.at(id).dial);
    // No controller, or one without a panel: the host gives no view.
    EXPECT_EQ(wheel.host(), nullptr);
    RadialMenuController controller;
    RadialMenuController::setShared(&controller);
    EXPECT_EQ(wheel.host(), nullptr);
    // Unset before the local controller goes out of scope, so the shared pointer does not dangle.
    RadialMenuController::setShared(nullptr);

    // One running wheel, one idle: only the running one reports, with its real frames.
    testing::LogCapture log;
    const auto other = platform::Uuid::random();
    FrameBeat& beat = dials.wheel(id).beat;
    // Returning true keeps the beat running from frame to frame, so it is still active when the
    // wheels are forgotten.
    beat.run(nullptr, [](double) { return true; });
    dials.wheel(other);
    for (int i = 0; i < 12; ++i) advance(1.0 / 120);
    // Making the second wheel published too, so the count starts afresh to isolate what forgetting
    // does.
    spunHeard = 0;
    dials.forgetSpins();
    runUntilIdle();
    // Twelve frames have eleven gaps between them: 11 / 120 is 0.09 seconds, and one gap of 1000 /
    // 120 rounds to 8ms. A single line is expected, so the idle wheel stays silent.
    EXPECT_EQ(log.startingWith("[FRAMES:dial wheel]"),
              (std::vector<std::string>{
                  "[FRAMES:dial wheel] 0.09s 12 frames steady=0ms/s dropped=0 worst=8ms"}));
    // Forgetting destroys the wheels, so the references wheel and beat taken above must not be
    // used from here on.
    EXPECT_TRUE(dials.wheels.empty());
    EXPECT_TRUE(dials.spun().empty());
    EXPECT_EQ(spunHeard, 1);
    dials.forgetSpins();  // harmless right after
    EXPECT_EQ(spunHeard, 1);
}

}  // namespace
}  // namespace kestramond
