#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/SimInput.h"
#include "tests/app/prepare/PrepareFixture.h"

namespace kestramond {
namespace {

class Prewarm : public testing::PrepareFixture {
protected:
    static SliceConfig pill(const std::string& label) {
        SliceConfig p;
        p.label = label;
        return p;
    }
    // Rings whose pills, alternates and children come to `count` faces: on the universal ring
    // eight plain pills and a folder of two children one of which carries an alternate (four
    // faces), one app on the switcher, and `count` − 13 more plain pills.
    static RadialConfig configWithFaces(int count) {
        RadialConfig config;
        config.menus.clear();
        MenuLayer<SliceConfig> layer;
        for (int i = 0; i < 8 + count - 13; ++i)
            layer.slices.push_back(pill("p" + std::to_string(i)));
        SliceConfig child = pill("child");
        SliceConfig alt = pill("alt");
        alt.children = std::vector<SliceConfig>{pill("not warmed")};
        child.altActionBox = std::vector<SliceConfig>{alt};
        SliceConfig folder = pill("folder");
        folder.actionType = "submenu";
        folder.children = std::vector<SliceConfig>{child, pill("other")};
        layer.slices.push_back(folder);
        config.menus["universal"].layers = {layer};
        config.menus["universal"].startLayerID = layer.id;
        // The other rings stored empty, so that none is made with pills of its own.
        for (const char* key : {"window", "apps", "deck"}) {
            MenuLayer<SliceConfig> empty;
            config.menus[key].layers = {empty};
            config.menus[key].startLayerID = empty.id;
        }
        config.menus["apps"].layers[0].slices = {SliceConfig::launch("com.apple.Notes", false)};
        return config;
    }
    // The application's windows of that width that are on screen.
    std::size_t shownOfWidth(double width) {
        std::size_t n = 0;
        for (const auto* window : platform::Application::shared().windows())
            n += window->isVisible() && window->frame().width() == width;
        return n;
    }
};

// This test verifies the launch's warm-ups on the manual clock: the throw-away frame at 0.2 s,
// gone 0.4 s later; the prebuild at 0.8 s renders the faces of every pill, alternate and child
// (not an alternate's children) in turns of 6, 6 and 1 faces 0.03 s apart, then rewarms.
TEST_F(Prewarm, TheLaunchRendersEveryFaceInTurnsThenRewarms) {
    launchWith(configWithFaces(13));
    advance(0.19);
    EXPECT_EQ(countWith("[LIFECYCLE] prewarm frame rendered"), 0u);
    advance(0.02);
    EXPECT_EQ(countWith("[LIFECYCLE] prewarm frame rendered"), 1u);
    EXPECT_EQ(shownOfWidth(420), 1u) << "the throw-away frame";
    advance(0.4);
    EXPECT_EQ(shownOfWidth(420), 0u);

    // Turns at 0, 0.03 and 0.06 s after the prebuild (6, 6 and 1 faces); the line at 0.09 s.
    advance(kPrebuildAt - 0.61 + 0.085);
    EXPECT_EQ(countWith("[PREWARM] 13 pill faces"), 0u);
    advance(0.01);
    EXPECT_EQ(countWith("[PREWARM] 13 pill faces pre-rendered (all lanes)"), 1u);
    const auto rewarms = linesWith("[REWARM]");
    ASSERT_FALSE(rewarms.empty());
    EXPECT_EQ(rewarms.back(), "[REWARM] launch — re-touching warm state");
    EXPECT_FALSE(ring().ringWarmth().rehearsing()) << "the panel is still composited off view";
}

// This test verifies that a launch turn longer than the prebuild's settle (its other prewarms on a
// slow machine) still lets the panel's warm composite reach the desktop: the desktop's pass
// before the loop waits sees the panel shown before it is parked.
TEST_F(Prewarm, ASlowLaunchTurnStillShowsThePanelBeforeItParks) {
    launchWith(RadialConfig());
    // Runs in the prebuild's turn, right after it.
    platform::MainQueue::asyncAfter(kPrebuildAt, [this] { clock().advance(0.4); });
    // The panel's alpha at each of the desktop's passes once the panel is ordered in.
    std::vector<double> passes;
    const auto pass = platform::RunLoop::main().addBeforeWaitingObserver(2'000'000, [&] {
        if (ring().panel() && ring().panel()->isVisible())
            passes.push_back(ring().panel()->alphaValue());
    });
    advance(kPrebuildAt + 1.5);
    platform::RunLoop::main().removeObserver(pass);
    EXPECT_EQ(countWith("[OPEN] shader prewarm composited OFF-SCREEN"), 1u);
    EXPECT_EQ(panel().alphaValue(), 0);
    ASSERT_FALSE(passes.empty());
    EXPECT_GT(passes.front(), 0) << "parked before the desktop ever showed it";
}

// This test verifies a trigger fired inside the prebuild's settle window (0.25 s): the ring
// stays where it opened and shows, and its veil is not parked under it. The prebuild's settle put
// the panel back where it had been built, and its veil's warm-up parked the veil at alpha 0.
TEST_F(Prewarm, ARingOpenedDuringThePrebuildsSettleStaysWhereItOpened) {
    launchWith(RadialConfig());
    advance(kPrebuildAt + 0.01);
    ASSERT_TRUE(ring().panel());
    input().moveTo({400, 300});
    const std::size_t mark = lineCount();
    ring().triggerDown(TriggerStep::Lane::main);
    runUntilIdle();
    ASSERT_TRUE(ring().isVisible());
    const platform::Rect opened = panel().frame();
    advance(0.5);
    EXPECT_EQ(panel().frame(), opened) << "the settle moved the open ring";
    EXPECT_EQ(panel().alphaValue(), 1);
    EXPECT_EQ(countWith("[OPEN] shader prewarm composited OFF-SCREEN", mark), 0u);
    EXPECT_EQ(countWith("[REVEAL] via=prebuildRace", mark), 1u);
    EXPECT_EQ(countWith("[OPEN] backdrop composited ON-SCREEN", mark), 0u);
    EXPECT_TRUE(ring().backdropWindowForTesting().isUp());
}

// This test verifies a trigger that comes while the launch's prebuild runs (posted to the main
// queue in the prebuild's own turn, as the tap's thread posts it): the ring opens at the next
// turn, before the rest of the launch's warm-ups, which wait while it is up and run once it
// closed.
TEST_F(Prewarm, ATriggerDuringThePrebuildOpensBeforeTheOtherWarmUps) {
    launchWith(RadialConfig());
    input().moveTo({400, 300});
    std::optional<bool> openedFirst;
    platform::MainQueue::asyncAfter(kPrebuildAt, [this, &openedFirst] {
        platform::MainQueue::async([this, &openedFirst] {
            ring().triggerDown(TriggerStep::Lane::main);
            // The keep-awake activity is the last warm-up but one.
            openedFirst = ring().isVisible() && !delegate_->awakeToken();
        });
    });
    advance(kPrebuildAt + 0.01);
    ASSERT_TRUE(openedFirst.has_value()) << "the trigger never ran";
    EXPECT_TRUE(*openedFirst) << "the ring waited for the launch's warm-ups";
    advance(2);
    EXPECT_EQ(countWith("[PERF] App Nap disabled"), 0u) << "a warm-up ran under the open ring";
    ring().dismiss(false, "test");
    advance(2);
    EXPECT_EQ(countWith("[PERF] App Nap disabled"), 1u) << "the warm-ups went on once it closed";
}

// This test verifies the glide render lane's sweep with the custom pointer style: five points
// across the ring view, 0.03 s apart, then none at 0.2 s and its line; without the style no sweep.
TEST_F(Prewarm, TheCustomPointerStyleSweepsTheDotThroughTheRing) {
    for (const bool styled : {true, false}) {
        SCOPED_TRACE(styled);
        RadialConfig config = configWithFaces(13);
        config.cursorStyle = styled ? "dot" : "system";
        const std::size_t mark = lineCount();
        launchWith(config);
        advance(kPrebuildAt + 0.001);
        ASSERT_TRUE(ring().panel());
        const double c = panel().frame().width() / 2;
        std::vector<std::optional<platform::Point>> seen;
        for (int i = 0; i < 5; ++i) {
            seen.push_back(ring().model()->cursorViewPoint.peek());
            advance(0.03);
        }
        advance(0.06);
        seen.push_back(ring().model()->cursorViewPoint.peek());
        std::vector<std::optional<platform::Point>> expected;
        if (styled)
            for (int i = 0; i < 5; ++i)
                expected.push_back(platform::Point(c + (i - 2) * 40, c + (i - 2) * 24));
        else
            expected.assign(5, std::nullopt);
        expected.push_back(std::nullopt);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(countWith("[OPEN] glide render lane warmed (5-point sweep)", mark),
                  styled ? 1u : 0u);
        delegate_->hotkeyManager().stop();
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        advance(5);
    }
}

// This test verifies the trail's pointer feed: installed only while the trail is on, logged on
// every sync, and turning the engine's top-left point into a bottom-left one.
TEST_F(Prewarm, TheTrailFeedFollowsTheTrailSetting) {
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("TRAIL"));
    launch();
    ScreenSpace::setPrimaryHeight(1117);
    for (const bool on : {false, true}) {
        RadialConfig config = ConfigManager::shared().config();
        config.mouseTrail = on;
        config.trailAlwaysOn = true;
        ConfigManager::shared().save(config);
        const std::size_t mark = lineCount();
        ring().ringWarmth().syncAlwaysOnTrail();
        EXPECT_EQ(static_cast<bool>(engine().onTrailMove), on);
        const auto lines = linesWith("[TRAIL] sync: ", mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with(std::string("[TRAIL] sync: mouseTrail=") +
                                         (on ? "true" : "false") + " alwaysOn=true hkm=0x"))
            << lines[0];
    }
    const std::size_t mark = lineCount();
    ring().ringPointer().lastTrailVerdictForTesting() = "init";
    engine().onTrailMove(platform::Point(100, 200), 0, 0);
    runUntilIdle();
    const auto gates = linesWith("[TRAIL] gate init", mark);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_NE(gates[0].find("at=(100,917)"), std::string::npos) << gates[0];

    ring().stateForTesting().hotkeyManager = nullptr;
    const std::size_t unhooked = lineCount();
    ring().ringWarmth().syncAlwaysOnTrail();
    EXPECT_TRUE(linesWith("[TRAIL] sync: ", unhooked)[0].ends_with(" hkm=nil"));
    ring().stateForTesting().hotkeyManager = &engine();
}

}  // namespace
}  // namespace kestramond
