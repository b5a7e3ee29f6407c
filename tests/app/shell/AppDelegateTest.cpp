#include <csignal>
#include <filesystem>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/app/CrashReporter.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/overlays/ScreenCornersController.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/tours/IntroTestButtons.h"
#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/SystemDialog.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/appkit/LoginItems.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimHid.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/sim/SimWindowServer.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::sim::ActivityBegun;
using platform::sim::ActivityEnded;

class AppDelegateTest : public testing::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ScreenSpace::resetPrimaryHeight();
    }
    void TearDown() override {
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        TouchMonitor::calibrating = false;
        SettingsWindowController::launchTab.reset();
        ShellFixture::TearDown();
    }
    AppDelegate& launch(std::vector<std::string> extra = {}, RadialConfig config = {}) {
        std::vector<std::string> args{"Kestramond"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The configuration the store will load.
        auto folder = AppPaths::configDir();
        platform::Files::createDirectories(folder);
        platform::Files::write(folder / "config.json", platform::writeJsonPretty(config.toJSON()));
        delegate_ = std::make_unique<AppDelegate>(args);
        auto& app = platform::Application::shared();
        app.setDelegate(delegate_.get());
        app.finishLaunching();
        runUntilIdle();
        return *delegate_;
    }
    long at(const std::string& call) { return StandInCalls::indexOf(call); }

    std::unique_ptr<AppDelegate> delegate_;
};

// This test verifies the fixed order of the start-up steps, through the calls they make.
TEST_F(AppDelegateTest, StartUpRunsItsStepsInOrder) {
    // Whether the main menu was there when the status item appeared.
    bool mainMenuBeforeStatusItem = false;
    statusBar().onItemAdded = [&](platform::StatusItem&) {
        mainMenuBeforeStatusItem = platform::Application::shared().mainMenu() != nullptr;
        StandInCalls::record("status item added");
    };
    // A stored level of a running app with audio: restoring the volumes builds its tap.
    const pid_t textEdit = desktop().frontApp()->pid;
    audio().addProcess(textEdit, "com.apple.TextEdit");
    AppVolume::shared().levels = {{"com.apple.TextEdit", 0.5}};
    // A saved strip whose folder is gone: the session is read after launch, and nothing shows.
    platform::UserDefaults::standard().set(
        FolderStripController::kSessionKey,
        std::string(R"([{"id":"6F1C2A8E-0000-4000-8000-000000000001","x":10,"y":10,"lane":"main"}])"));
    launch();
    EXPECT_TRUE(logged("[STRIP] session restored — 1 strip(s)"));
    // The corner dials are built from the configuration on the main queue after launch.
    EXPECT_TRUE(logged("[CORNERDIAL] 0 parked: "));
    EXPECT_NE(AppVolume::shared().tap("com.apple.TextEdit"), nullptr);
    EXPECT_FALSE(IntroTestButtons::shared().panel()) << "the intro test buttons are off";
    const char* order[] = {
        "status item added",
    };
    long previous = -1;
    for (const char* call : order) {
        long index = at(call);
        EXPECT_GT(index, previous) << call;
        previous = index;
    }
    EXPECT_TRUE(mainMenuBeforeStatusItem);
    // The default configuration leaves the small overlays off.
    EXPECT_FALSE(FingerBadge::shared().enabled());
    EXPECT_TRUE(ScreenCornersController::shared().windows().empty());
    EXPECT_FALSE(GlobalCursorOverlay::shared().isRunning());
    EXPECT_TRUE(delegate_->hotkeyManager().hasEventTap());
    auto console = consoleLines();
    auto tapStarted =
        std::find(console.begin(), console.end(),
                  "Kestramond: Event tap started for trigger 'ctrl+alt+shift+cmd+tab'");
    EXPECT_NE(tapStarted, console.end());
    ASSERT_NE(UpdaterManager::shared().controller(), nullptr);
    EXPECT_TRUE(UpdaterManager::shared().controller()->updater().isStarted());
    EXPECT_EQ(consoleLines().back(), "Kestramond: Launched. Trigger: ctrl+alt+shift+cmd+tab");
    // The screenshot watch is installed (its behaviour has tests of its own).
    EXPECT_TRUE(delegate_->hotkeyManager().onScreenshotChord);
    EXPECT_TRUE(ConfigManager::shared().hasLoadedConfig());
    EXPECT_EQ(RadialMenuController::shared(), &delegate_->menuController());
    EXPECT_EQ(delegate_->menuController().hotkeyManager(), &delegate_->hotkeyManager());
    EXPECT_EQ(ScreenSpace::primaryHeight(), 982);
    EXPECT_TRUE(fs::exists(CrashReporter::shared().flagURL()));

    auto begun = journal().effects<ActivityBegun>();
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].options, 0xFF00EFFFFFu);
    EXPECT_EQ(begun[0].reason, "Kestramond must open its menu instantly at any moment");
    auto lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) {
        return l.starts_with("[LAUNCHKIND] binary=FIRST stamp=");
    }));
}

// This test verifies the deferred steps: the warm-up at 0.2 s, the intro and the prebuild at
// 0.8 s, the end of the calibration session at 180 s, and the sweep every 20 s.
TEST_F(AppDelegateTest, DeferredStepsFollowTheClock) {
    RadialConfig config;
    auto noApp = SliceConfig::blank(platform::Uuid::random());
    auto emptyApp = noApp;
    emptyApp.bundleId = "";
    MenuLayer<SliceConfig> layer;
    layer.slices = {SliceConfig::launch("com.b", false), SliceConfig::launch("com.a", false),
                    SliceConfig::launch("com.b", true), emptyApp, noApp};
    config.menus["apps"].layers = {layer};
    desktop().installedApps["com.a"] = {0, "com.a", "Alpha", "/Applications/Alpha.app", ""};
    launch({}, config);
    EXPECT_TRUE(TouchMonitor::calibrating);
    EXPECT_TRUE(logged("[CALIB] session START (3 min)"));
    // The sound players are built off the main thread; the output wakes with a silent sound.
    runUntilIdle();
    const auto sounds = journal().effects<platform::sim::SoundPlayed>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].label, "warm-up");
    EXPECT_EQ(sounds[0].volume, 0.0f);

    advance(0.19);
    EXPECT_FALSE(logged("[LIFECYCLE] prewarm frame rendered"));
    advance(0.01);
    EXPECT_TRUE(logged("[LIFECYCLE] prewarm frame rendered"));
    // The prewarm glanced at the system levels: they answer from the cache now.
    EXPECT_EQ(DialController::Readout::keyboardLight.glanceLevel(), 0.5);
    EXPECT_TRUE(
        logged("[APPICON] handed to AppKit as a bitmap "
               "(NSBitmapImageRep,NSBitmapImageRep,NSBitmapImageRep)"));
    const auto& icon = platform::Application::shared().applicationIconImage();
    EXPECT_EQ(icon.size, platform::Size(256, 256));

    advance(0.59);
    EXPECT_FALSE(delegate_->menuController().panel());
    advance(0.01);
    // The ring's panel is built, then its lanes are prewarmed.
    EXPECT_TRUE(delegate_->menuController().panel());
    EXPECT_TRUE(logged("[OPEN] prebuild complete — panel ready before first trigger"));
    EXPECT_TRUE(logged("[LIBRARY] prewarmed (panel + view rendered once, parked on-screen at alpha 0)"));
    EXPECT_TRUE(PillLibraryPanel::shared().panel);
    // Only com.a is installed: its name and icon are cached, com.b's are not.
    EXPECT_TRUE(logged("[PREWARM] 1 app icons cached"));
    EXPECT_TRUE(logged("[PREWARM] 1 app names cached"));
    EXPECT_EQ(AppName::cache().value("com.a"), std::optional<std::string>("Alpha"));
    EXPECT_FALSE(AppName::cache().value("com.b"));
    ASSERT_TRUE(AppIconCache::cache().value("com.a"));
    EXPECT_EQ(AppIconCache::cache().value("com.a")->representations.size(), 1u);
    EXPECT_FALSE(AppIconCache::cache().value("com.b"));
    // The settings window is built, drawn once off screen and parked out a turn later.
    const platform::Window* settings = SettingsWindowController::shared().window();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(settings->alphaValue(), 1);
    EXPECT_TRUE(logged("[SETTINGS] prewarmed (window + view rendered once, parked out)"));
    EXPECT_EQ(loggedCount("[TRAIL] sync: mouseTrail="), 2u)
        << "the overlays' sync at launch, then the trail feed, last";
    auto begun = journal().effects<ActivityBegun>();
    ASSERT_EQ(begun.size(), 2u);
    EXPECT_EQ(begun[1].options, 0xFFFFFFu);
    EXPECT_EQ(begun[1].reason, "Radial menu must open instantly after long idle periods");
    EXPECT_TRUE(logged("[PERF] App Nap disabled — opens stay warm while idle"));
    delegate_->keepAwakeForInstantOpens();
    EXPECT_EQ(journal().effects<ActivityBegun>().size(), 2u);

    desktop().setOwnSession(1000, "/home/me", std::nullopt);
    desktop().addProcess({7001, "/opt/other/Kestramond", false, desktop().userId(),
                          std::uint64_t{1}, std::string("/home/me"), std::nullopt});
    advance(19);
    // The intro played and closed, then the onboarding showed, fading in.
    EXPECT_FALSE(IntroWindowController::shared().window());
    ASSERT_TRUE(OnboardingWindowController::shared().window);
    EXPECT_TRUE(OnboardingWindowController::shared().window->isVisible());
    EXPECT_DOUBLE_EQ(OnboardingWindowController::shared().window->alphaValue(), 1) << "faded in";
    EXPECT_TRUE(journal().effects<platform::sim::ProcessSignalled>().empty());
    advance(0.2);
    EXPECT_EQ(journal().effects<platform::sim::ProcessSignalled>().size(), 1u);

    advance(180 - 20);
    EXPECT_FALSE(TouchMonitor::calibrating);
    EXPECT_TRUE(logged("[CALIB] session END"));
    EXPECT_EQ(platform::UserDefaults::standard().boolean("CalibrationDone"), true);
}

// This test verifies that the icon handed over at launch need not keep its pixels: once let go,
// the next read draws the same three bitmaps again from the icon the application started with.
TEST_F(AppDelegateTest, TheHandedOverIconLetsItsPixelsGoAndDrawsTheSameOnesWhenReadAgain) {
    using platform::drawing::Bitmap;
    auto& app = platform::Application::shared();
    // A source whose every pixel differs from its neighbours, so a redraw from anything else
    // shows (the bundle's own icon is clear).
    Bitmap source(64, 64);
    for (std::size_t i = 0; i < source.pixels.size(); ++i)
        source.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    app.setApplicationIconImage(platform::drawing::Image::fromBitmap(source, 1, "source"));
    launch();
    // Past the warm-ups and the prewarmed windows, none of which may keep a copy.
    advance(1);
    ASSERT_TRUE(
        logged("[APPICON] handed to AppKit as a bitmap "
               "(NSBitmapImageRep,NSBitmapImageRep,NSBitmapImageRep)"));
    std::vector<Bitmap> handed;
    std::weak_ptr<const Bitmap> largest;
    std::uint64_t identity = 0;
    {
        const auto& icon = app.applicationIconImage();
        for (const auto& rep : icon.representations) handed.push_back(*rep.bitmap);
        largest = icon.bitmap;
        identity = icon.identity.value;
    }
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_NE(handed.back().pixels.front(), 0u) << "drawn from the source";

    // As the idle program does it: the windows off screen let their drawn views go first (the
    // prewarmed settings window's about page holds a copy).
    ASSERT_NE(SettingsWindowController::shared().window(), nullptr);
    SettingsWindowController::shared().window()->releaseDrawing();
    app.purgeApplicationIconPixels();
    EXPECT_TRUE(app.applicationIconPixelsPurged());
    EXPECT_TRUE(largest.expired()) << "no other copy of the icon is kept";

    const auto& again = app.applicationIconImage();
    EXPECT_FALSE(app.applicationIconPixelsPurged());
    EXPECT_EQ(again.identity.value, identity);
    EXPECT_EQ(again.size, platform::Size(256, 256));
    ASSERT_EQ(again.representations.size(), 3u);
    for (std::size_t i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(again.representations[i].pixelsWide, handed[i].width);
        EXPECT_EQ(*again.representations[i].bitmap, handed[i]) << "representation " << i;
    }
    EXPECT_EQ(again.bitmap, again.representations.back().bitmap);
    EXPECT_EQ(again.scale, 2);
}

TEST_F(AppDelegateTest, OnboardedUsersSeeOnlyTheUpdateNoticeAndCalibrationRunsOnce) {
    RadialConfig config;
    config.onboardingDone = true;
    platform::UserDefaults::standard().set("CalibrationDone", true);
    launch({}, config);
    advance(1);
    EXPECT_EQ(ConfigManager::shared().config().onboardingVersion, 1) << "the update notice is due";
    EXPECT_FALSE(IntroWindowController::shared().window());
    EXPECT_FALSE(OnboardingWindowController::shared().window);
    EXPECT_FALSE(TouchMonitor::calibrating);
    EXPECT_EQ(loggedCount("[CALIB]"), 0u);
}

TEST_F(AppDelegateTest, SettingsOpenAfterAQuarterSecondAtTheNamedTab) {
    launch({"--settings", "--tab", "LOOK"});
    EXPECT_EQ(SettingsWindowController::launchTab, SettingsTab::appearance);
    auto shown = [] {
        const platform::Window* w = SettingsWindowController::shared().window();
        return w && w->isVisible() && w->isKeyWindow();
    };
    advance(0.24);
    EXPECT_FALSE(shown());
    advance(0.01);
    EXPECT_TRUE(shown());
    auto view = SettingsWindowController::shared().settingsView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectedTab, SettingsTab::appearance);
}

TEST_F(AppDelegateTest, ProbesRenderAndExitBeforeTheConfigurationLoads) {
    for (const char* probe : {"--snap-cards", "--flip-probe"}) {
        const fs::path out = home() / probe / "out";
        launch({probe, out.string()});
        EXPECT_EQ(platform::Application::shared().exitStatus(), 0) << probe;
        EXPECT_TRUE(fs::exists(out / (std::string(probe) == "--snap-cards"
                                          ? "commit_crossing_12.png"
                                          : "strip-plain.png")))
            << probe;
        EXPECT_FALSE(ConfigManager::shared().hasLoadedConfig()) << probe;
        EXPECT_FALSE(delegate_->hotkeyManager().hasEventTap()) << probe;
        // This exit skips the quit sequence: the flag must not make it look like a crash.
        EXPECT_FALSE(fs::exists(CrashReporter::shared().flagURL())) << probe;
    }
}

TEST_F(AppDelegateTest, WithoutAccessibilityTheTapIsRetriedUntilTrusted) {
    desktop().accessibilityTrusted = false;
    launch();
    EXPECT_FALSE(delegate_->hotkeyManager().hasEventTap());
    auto console = consoleLines();
    EXPECT_NE(
        std::find(console.begin(), console.end(),
                  "Kestramond: Failed to create CGEvent tap. Check Accessibility permissions."),
        console.end());
    // The retry only starts the tap again once the process is trusted.
    const std::string refused =
        "Kestramond: Failed to create CGEvent tap. Check Accessibility permissions.";
    const std::string started =
        "Kestramond: Event tap started for trigger 'ctrl+alt+shift+cmd+tab'";
    auto count = [&](const std::string& line) {
        auto lines = consoleLines();
        return std::count(lines.begin(), lines.end(), line);
    };
    advance(6);
    EXPECT_EQ(count(refused), 1);

    desktop().accessibilityTrusted = true;
    advance(2);
    EXPECT_TRUE(delegate_->hotkeyManager().hasEventTap());
    EXPECT_EQ(count(started), 1);
    advance(10);
    EXPECT_EQ(count(started), 1);
    EXPECT_EQ(count(refused), 1);
}

TEST_F(AppDelegateTest, WakeAndSessionNoticesReassertTheTap) {
    launch();
    desktop().wake();
    runUntilIdle();
    EXPECT_TRUE(logged("[TAP] reassert (wake) — already alive"));
    EXPECT_FALSE(logged("[TAP] reassert (wake+1s) — already alive"));
    advance(1);
    EXPECT_TRUE(logged("[PADCLICK] touch monitor restarted (wake)"));
    EXPECT_TRUE(logged("[TAP] reassert (wake+1s) — already alive"));
    desktop().screensWake();
    desktop().sessionBecomeActive();
    runUntilIdle();
    EXPECT_TRUE(logged("[TAP] reassert (screens-wake) — already alive"));
    EXPECT_TRUE(logged("[TAP] reassert (session-active) — already alive"));
}

TEST_F(AppDelegateTest, DialogGatePausesTheEngine) {
    launch();
    bool pausedDuring = runSystemDialog([&] { return delegate_->hotkeyManager().paused.load(); });
    EXPECT_TRUE(pausedDuring);
    EXPECT_FALSE(delegate_->hotkeyManager().paused.load());
}

TEST_F(AppDelegateTest, ScreenChangesRecomputeThePrimaryHeight) {
    RadialConfig config;
    config.roundBottomCorners = true;
    launch({}, config);
    EXPECT_TRUE(ScreenCornersController::shared().windows().empty()) << "no camera housing yet";
    SliceConfig stripFolder;
    stripFolder.id = platform::Uuid::random();
    stripFolder.label = "S";
    SliceConfig stripPill;
    stripPill.id = platform::Uuid::random();
    stripPill.label = "p";
    stripFolder.children = std::vector<SliceConfig>{stripPill};
    FolderStripController::shared().show(stripFolder, {100, 940}, std::nullopt, "main");
    StandInCalls::clear();
    auto notched = platform::sim::Desktop::screen({1440, 0}, {1920, 1080}, 1);
    notched.safeAreaTop = 32;
    desktop().setScreens({platform::sim::Desktop::screen({0, 0}, {1440, 900}, 2), notched});
    runUntilIdle();
    EXPECT_EQ(ScreenSpace::primaryHeight(), 900);
    // A strip left on the part of the desk that went away comes back onto a screen.
    const auto strip = FolderStripController::shared().strip(stripFolder.id);
    ASSERT_TRUE(strip);
    const platform::Point c = FolderStripController::capsuleOnScreen(*strip);
    bool onScreen = false;
    for (const auto& screen : platform::Screen::screens()) onScreen = onScreen || screen.frame.contains(c);
    EXPECT_TRUE(onScreen) << c.x << "," << c.y;
    EXPECT_EQ(ScreenCornersController::shared().windows().size(), 2u) << "the corners follow";
}

// This test verifies the quit sequence: its order, the keep-awake activity ended (the latency one
// kept), the running flag gone, and the exit status.
TEST_F(AppDelegateTest, QuitHandsEverythingBack) {
    RadialConfig config;
    config.hyperKey = true;
    launch({}, config);
    ASSERT_FALSE(hid().userKeyMapping().empty());
    advance(1);
    StandInCalls::clear();
    journal().clear();
    ASSERT_TRUE(delegate_->hotkeyManager().hasEventTap());
    platform::Application::shared().terminate();
    EXPECT_FALSE(delegate_->hotkeyManager().hasEventTap());

    EXPECT_TRUE(StandInCalls::all().empty());
    EXPECT_EQ(platform::UserDefaults::standard().string(FolderStripController::kSessionKey), "[]")
        << "the strip session is written at quit";
    EXPECT_FALSE(GlobalCursorOverlay::shared().observing()) << "the roaming dot was shut down";
    // The private spaces are gone with the program.
    EXPECT_TRUE(windowServer().spaces().empty());
    EXPECT_EQ(StationarySpace::spaceID(), 0u);
    auto lines = logLines();
    auto begin = std::find(lines.begin(), lines.end(), "[QUIT] teardown begin");
    auto padReleased =
        std::find(lines.begin(), lines.end(),
                  "[PADCLICK] touch callbacks unregistered — device left running for the system");
    auto end = std::find(lines.begin(), lines.end(),
                         "[QUIT] teardown complete — tap off, pad released, spaces gone");
    EXPECT_LT(begin, padReleased);
    EXPECT_LT(padReleased, end);
    EXPECT_NE(end, lines.end());
    // The remap goes last.
    auto restored = std::find(lines.begin(), lines.end(),
                              "[CAPS] remap restored (Caps Lock is Caps Lock again)");
    EXPECT_LT(end, restored);
    EXPECT_NE(restored, lines.end());
    EXPECT_TRUE(hid().userKeyMapping().empty());
    EXPECT_EQ(journal().effects<platform::sim::PointerAssociated>(),
              std::vector<platform::sim::PointerAssociated>{{true}});
    auto ended = journal().effects<ActivityEnded>();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(delegate_->awakeToken());
    EXPECT_FALSE(delegate_->latencyActivity()->isEnded());
    EXPECT_FALSE(fs::exists(CrashReporter::shared().flagURL()));
    EXPECT_EQ(platform::Application::shared().exitStatus(), 0);
}

// This test verifies the application's own icon: a launch gives the bundle's icon the program's
// picture (the mark on its tile), which the About page's footer and the alerts show, drawn again
// the same once the idle program let its pixels go.
TEST_F(AppDelegateTest, TheAboutPageShowsTheAppsOwnIcon) {
    auto& app = platform::Application::shared();
    ASSERT_FALSE(app.applicationIconImage().hasPixels()) << "the bundle's placeholder";
    launch();
    advance(1);
    const auto& icon = app.applicationIconImage();
    ASSERT_TRUE(icon.hasPixels());
    ASSERT_TRUE(icon.bitmap);
    const platform::drawing::Bitmap& pixels = *icon.bitmap;
    const int side = pixels.width;
    EXPECT_EQ(pixels.height, side);
    // The corners are clear, the tile is dark, the mark crossing its centre is white.
    EXPECT_EQ(pixels.color(1, 1).a, 0);
    const auto tile = pixels.color(side / 2, side * 15 / 100);
    EXPECT_GT(tile.a, 0.99);
    EXPECT_LT(tile.r + tile.g + tile.b, 1.2);
    const auto centre = pixels.color(side / 2, side / 2);
    EXPECT_GT(centre.r + centre.g + centre.b, 2.4);
    const platform::drawing::Bitmap drawn = pixels;
    app.purgeApplicationIconPixels();
    EXPECT_EQ(*app.applicationIconImage().bitmap, drawn) << "drawn again the same";

    const std::shared_ptr<SettingsView> settings = SettingsView::make();
    platform::ui::HostingView host(settings->aboutFooter());
    host.setFrame({0, 0, 320, 160});
    host.updateNow();
    platform::testing::Probe probe(host);
    EXPECT_EQ(probe.find(platform::testing::tag("about.icon")).frame().size,
              platform::Size(56, 56));
    platform::testing::snapshotPng(host, "about-footer", 2, "shell");
}

// This test verifies the quit path's order, twice in one process: a launch past its warm-ups
// whose windows let their drawing go, then the quit and the delegate gone, leaves no window of
// the program behind, and the process-lifetime values put back as a new process finds them
// (each let go before what it shows: a panel before the library it draws) serve a second launch
// the same way.
TEST_F(AppDelegateTest, TwoLaunchesInOneProcessQuitSoundly) {
    auto& app = platform::Application::shared();
    const auto describe = [&app](bool shownOnly) {
        std::string left;
        for (const platform::Window* window : app.windows())
            if (!shownOnly || window->isVisible())
                left += " \"" + window->title() + "\" " + window->className() + " " +
                        std::to_string(window->frame().width()) + "x" +
                        std::to_string(window->frame().height());
        return left;
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("launch " + std::to_string(run + 1));
        launch({}, [] {
            RadialConfig config;
            config.onboardingDone = true;
            return config;
        }());
        advance(5);
        ASSERT_FALSE(app.windows().empty());
        // As the idle program does: every window lets its drawing go.
        for (platform::Window* window : app.windows()) window->releaseDrawing();
        app.terminate();
        app.setDelegate(nullptr);
        delegate_.reset();
        runUntilIdle();
        EXPECT_EQ(describe(true), "") << "shown after the quit";
        // A new process's start: the process-lifetime values put back, the loop's work dropped.
        platform::ResetHooks::runAll();
        platform::RunLoop::main().reset();
        EXPECT_EQ(describe(false), "") << "left for the next launch";
    }
}

// This test verifies that config.json is watched from launch until quit: an outside edit after
// launch is reloaded, and the watcher is gone after quit.
TEST_F(AppDelegateTest, TheConfigurationIsWatchedFromLaunchToQuit) {
    launch();
    ASSERT_NE(ConfigManager::shared().fileWatcherSource(), nullptr);
    RadialConfig edited = ConfigManager::shared().config();
    edited.trailWidth = 11;
    platform::Files::write(ConfigManager::shared().configFile(), edited.encode());
    const std::string changed = "Kestramond: Config file changed, reloading...";
    ASSERT_TRUE(waitUntil(
        [&] {
            auto lines = consoleLines();
            return std::find(lines.begin(), lines.end(), changed) != lines.end();
        },
        20));
    advance(0.3);
    EXPECT_EQ(ConfigManager::shared().config().trailWidth, 11);

    ASSERT_TRUE(delegate_->hotkeyManager().hasEventTap());
    platform::Application::shared().terminate();
    EXPECT_FALSE(delegate_->hotkeyManager().hasEventTap());
    EXPECT_EQ(ConfigManager::shared().fileWatcherSource(), nullptr);
}

TEST_F(AppDelegateTest, LaunchSyncsTheLoginItemWithTheConfiguration) {
    RadialConfig config;
    config.launchAtLogin = true;
    launch({}, config);
    EXPECT_EQ(platform::LoginItems::mainApp().status(), platform::LoginItems::Status::enabled);
}

}  // namespace
}  // namespace kestramond
