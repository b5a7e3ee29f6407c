// Lanes and the compass: the compass's window watch, the lane switch in place with its glide back,
// the app switcher's layers, and what stands for a lane or a fixture on the compass.

#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/OpenAppsLayer.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/ui/View.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::sim::PointerWarped;
using Lane = TriggerStep::Lane;

class Lanes : public testing::SessionFixture {
protected:
    void TearDown() override {
        ring().stateForTesting().controlDeckSession = false;
        SessionFixture::TearDown();
    }
    // An app with one window (window-server coordinates); returns its pid.
    pid_t appWithWindow(const std::string& bundleId, platform::Rect bounds, int number) {
        const pid_t pid = desktop().launch({0, bundleId, bundleId, "", ""}).pid;
        platform::WindowInfo window;
        window.number = number;
        window.ownerPid = pid;
        window.bounds = bounds;
        desktop().foreignWindows.push_back(window);
        return pid;
    }
    static void edit(const std::function<void(RadialConfig&)>& change) {
        RadialConfig copy = ConfigManager::shared().config();
        change(copy);
        ConfigManager::shared().save(std::move(copy));
    }
    // Each refresh builds the compass afresh, under new pill ids: the refreshes seen since the
    // first call.
    std::size_t refreshes() {
        const auto& slices = ring().model()->slices.peek();
        if (!slices.empty() && slices.front().id != lastCompassPill_) {
            if (lastCompassPill_) ++refreshes_;
            lastCompassPill_ = slices.front().id;
        }
        return refreshes_;
    }
    std::optional<platform::Uuid> lastCompassPill_;
    std::size_t refreshes_ = 0;
};

// This test verifies the compass's watch: over an empty spot the seats have no target; a window
// moving under the trigger point refreshes them once with its app, moving away once more with
// none; a folder opened on the compass ends the watch.
TEST_F(Lanes, TheCompassWatchesTheTriggerPoint) {
    launch();
    desktop().foreignWindows.clear();
    input().moveTo({700, 500});
    settle();
    std::size_t mark = lineCount();
    ring().triggerDown(Lane::compass);
    runUntilIdle();
    ASSERT_TRUE(ring().isVisible());
    EXPECT_EQ(ring().lane(), Lane::compass);
    EXPECT_FALSE(ring().ringHand().picker().windowResolved);
    EXPECT_EQ(ring().ringHand().picker().probePointCG, Point(700, 482));
    StandInCalls::clear();
    advance(0.3);
    EXPECT_EQ(refreshes(), 0u);

    appWithWindow("com.apple.Notes", {600, 400, 300, 200}, 41);
    advance(0.25);
    EXPECT_EQ(refreshes(), 1u);
    EXPECT_TRUE(ring().ringHand().picker().disabledIndices.empty()) << "the seats target Notes";
    advance(0.5);
    EXPECT_EQ(refreshes(), 1u) << "an unchanged answer refreshes nothing";
    desktop().foreignWindows.clear();
    advance(0.25);
    EXPECT_EQ(refreshes(), 2u);
    EXPECT_EQ(linesWith("[COMPASS] trigger-point target", mark),
              (std::vector<std::string>{
                  "[COMPASS] trigger-point target com.apple.Notes at (700,482) — refreshing pills",
                  "[COMPASS] trigger-point target none at (700,482) — refreshing pills"}));

    SliceConfig folder;
    folder.label = "F";
    folder.actionType = "submenu";
    ring().ringFolders().submenuPathForTesting() = {folder};
    advance(0.25);
    ring().ringFolders().submenuPathForTesting().clear();
    appWithWindow("com.apple.Mail", {600, 400, 300, 200}, 42);
    advance(1);
    EXPECT_EQ(refreshes(), 2u) << "the watch ended with the folder";
    EXPECT_FALSE(ring().ringHand().picker().windowWatchTimer.isValid());
}

// This test verifies the switch to the context lane: it opens the context ring of the app the
// compass targeted, even with the pointer over another app now, at the pointer (hybrid) and
// without a glide.
TEST_F(Lanes, ASwitchKeepsTheLeftTarget) {
    launch();
    desktop().foreignWindows.clear();
    appWithWindow("com.apple.Notes", {600, 400, 300, 200}, 41);
    input().moveTo({700, 500});
    settle();
    ring().triggerDown(Lane::compass);
    runUntilIdle();
    ASSERT_EQ(ring().contextualBundleId(), "com.apple.Notes");
    appWithWindow("com.apple.Mail", {0, 0, 500, 900}, 42);
    input().moveTo({250, 500});
    settle();
    journal().clear();
    const std::size_t mark = lineCount();
    ring().ringHand().switchToLane(GrammarEngine::PickerLane::context, std::nullopt);
    runUntilIdle();
    EXPECT_TRUE(ring().isVisible());
    EXPECT_EQ(ring().lane(), Lane::context);
    EXPECT_EQ(ring().contextualBundleId(), "com.apple.Notes");
    EXPECT_FALSE(ring().handoverInProgress());
    EXPECT_EQ(linesWith("[COMPASS] switch", mark),
              (std::vector<std::string>{
                  "[COMPASS] switchToLane arrivedBySwap=false leanIdx=nil leanT=-1.00",
                  "[COMPASS] switch → context hybrid=true held=false target='com.apple.Notes' "
                  "anchor=(250,500)"}));
    EXPECT_EQ(linesWith("[MTRACK] glide start", mark).size(), 0u);
    EXPECT_EQ(linesWith("[SOUND] hover click from compass-portal-guaranteed ", mark).size(), 1u);
    EXPECT_FALSE(ring().ringHand().picker().postSwitchHandSettled);
}

// This test verifies the glide back with the recentre switch on and hybrid off: at once without a
// lean, gliding the pointer to the old ring's centre in 0.07 to 0.17 s; with a lean, only at the
// next frame (after a closure already waiting there) or 0.05 s later, once.
TEST_F(Lanes, TheGlideBack) {
    launch();
    edit([](RadialConfig& config) {
        config.compassRecenter = true;
        config.compassHybrid = false;
    });
    for (const bool lean : {false, true}) {
        SCOPED_TRACE(lean ? "a swap lean" : "no lean");
        if (ring().isVisible()) ring().dismiss(false, "reset");
        advance(1);
        input().moveTo({700, 500});
        settle();
        ring().triggerDown(Lane::compass);
        runUntilIdle();
        const platform::Rect old = panel().frame();
        input().moveTo({old.midX() + 60, old.midY() - 20});
        settle();
        journal().clear();
        const std::size_t mark = lineCount();
        std::optional<RingHand::SwapLean> swap;
        if (lean) swap = RingHand::SwapLean{1, 0.6};
        const double started = clock().uptime();
        ring().ringHand().switchToLane(GrammarEngine::PickerLane::main, swap);
        const auto glides = [&] {
            return linesWith("[RECENTER] from switchToLane(_:swapLean:)", mark).size();
        };
        if (lean) {
            EXPECT_EQ(glides(), 0u) << "it waits for the next frame";
            FrameMeter::shared().tick(clock().mediaTime(), clock().mediaTime() + 1.0 / 120);
        }
        EXPECT_EQ(glides(), 1u);
        advance(0.4);
        EXPECT_EQ(glides(), 1u) << "the belt finds it done";
        const auto warps = journal().entriesOf<PointerWarped>();
        ASSERT_FALSE(warps.empty());
        const Point landed = std::get<PointerWarped>(warps.back().effect).to;
        const Point centreCG = ScreenSpace::toQuartz({old.midX(), old.midY()});
        EXPECT_NEAR(landed.x, centreCG.x, 0.01);
        EXPECT_NEAR(landed.y, centreCG.y, 0.01);
        // The glide's length, plus the trail's preroll and a timer tick at most.
        const double took = warps.back().uptime - started;
        EXPECT_GE(took, 0.07 - 1e-9);
        EXPECT_LE(took, 0.17 + 0.04);
        EXPECT_EQ(linesWith("[MTRACK] glide start", mark),
                  std::vector<std::string>{std::string("[MTRACK] glide start from=(") +
                                           std::to_string(long(old.midX() + 60)) + "," +
                                           std::to_string(long(old.midY() - 20)) + ") to=(" +
                                           std::to_string(long(old.midX())) + "," +
                                           std::to_string(long(old.midY())) +
                                           ") dist=63 swap=" + (lean ? "true" : "false")});
    }
}

class SwitcherLayers : public platform::testing::PlatformFixture {};

// This test verifies the app switcher's layers: the second shows the running apps whatever is
// stored there, every layer at most eight pills with the launcher identity (folders keep theirs,
// a pill without an app gets no label), seats from their slot or place.
TEST_F(SwitcherLayers, RunningAppsAndTheLauncherLook) {
    for (int i = 0; i < 10; ++i)
        desktop().launch({0, "com.example.app" + std::to_string(i), "App", "", ""});
    const auto layerOf = [](int count, const std::string& prefix) {
        MenuLayer<SliceConfig> layer;
        layer.name = prefix;
        for (int i = 0; i < count; ++i) {
            SliceConfig pill;
            pill.label = prefix + std::to_string(i);
            pill.actionType = "url";
            pill.bundleId = "com.example." + prefix + std::to_string(i);
            layer.slices.push_back(pill);
        }
        return layer;
    };
    MenuLayers<SliceConfig> apps;
    apps.layers = {layerOf(10, "a"), layerOf(2, "stored"), layerOf(3, "c")};
    apps.layers[0].slices[1].slot = 5;
    apps.layers[2].slices[0].actionType = "submenu";
    apps.layers[2].slices[0].icon = "folder";
    apps.layers[2].slices[1].bundleId.reset();
    RadialConfig config;
    config.menus["apps"] = apps;
    const auto layers = RingHand::makeSwitcherLayers(config);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].slices.size(), 8u);
    EXPECT_EQ(layers[0].slices[0].actionType, "launch");
    EXPECT_EQ(layers[0].slices[0].icon, "");
    EXPECT_TRUE(layers[0].slices[0].hideLabel);
    EXPECT_EQ(layers[0].slices[0].slot, 0);
    EXPECT_EQ(layers[0].slices[1].slot, 5) << "its own slot";
    EXPECT_EQ(layers[0].slices[7].slot, 7);
    ASSERT_EQ(layers[1].slices.size(), 8u) << "the running apps, seven and a More folder";
    EXPECT_EQ(layers[1].slices[7].label, "More");
    EXPECT_EQ(layers[1].name, OpenAppsLayer::shownName("stored", true, 1));
    EXPECT_TRUE(layers[1].slices[0].isFabricated) << "the running apps' own pills";
    EXPECT_EQ(layers[2].slices[0].actionType, "submenu");
    EXPECT_EQ(layers[2].slices[0].icon, "folder");
    EXPECT_EQ(layers[2].slices[0].label, "c0");
    EXPECT_EQ(layers[2].slices[1].label, "");
    config.menus.erase("apps");
    EXPECT_EQ(RingHand::makeSwitcherLayers(config).size(), 0u);

    // A face alone takes only the look.
    SliceConfig face;
    face.label = "Keep";
    face.actionType = "url";
    RingHand::applyLauncherIdentity(face, 3, true, true);
    EXPECT_EQ(face.label, "Keep");
    EXPECT_EQ(face.slot, std::nullopt);
}

// This test verifies the compass's identities of lanes and its fixtures.
TEST_F(SwitcherLayers, CompassIdentitiesAndFixtures) {
    RadialConfig config;
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(RingHand::compassPillIdentity("context", config, std::nullopt, std::nullopt),
              Pair("scope", "Context"));
    EXPECT_EQ(RingHand::compassPillIdentity("switcher", config, std::nullopt, std::nullopt),
              Pair("kestramond.appmark", "Apps"));
    EXPECT_EQ(RingHand::compassPillIdentity("main", config, "star", "Mine"), Pair("star", "Mine"));
    config.compassIcons["window"] = "rectangle";
    config.compassLabels["window"] = "";
    EXPECT_EQ(RingHand::compassPillIdentity("window", config, std::nullopt, std::nullopt),
              Pair("rectangle", "Window"));

    using Fixture = RingHand::CompassFixture;
    RadialConfig defaults;
    EXPECT_EQ(RingHand::compassFixture(5, defaults), Fixture::arrange);
    EXPECT_EQ(RingHand::compassFixture(3, defaults), Fixture::settings);
    EXPECT_EQ(RingHand::compassFixture(std::nullopt, defaults), std::nullopt);
    RadialConfig same;
    same.compassFixtureSlots = {{"arrange", 3}, {"settings", 3}};
    EXPECT_EQ(RingHand::compassFixture(3, same), Fixture::arrange);
    EXPECT_EQ(RingHand::compassFixture(5, same), std::nullopt);
}

}  // namespace
}  // namespace kestramond
