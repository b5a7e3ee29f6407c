#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/tours/IntroTestButtons.h"
#include "Kestramond/triggers/GestureLab.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/ui/Controls.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

using platform::testing::tag;
using platform::testing::text;
using testing::SettingsFixture;
using Keys = std::vector<std::string>;
using platform::drawing::Color;
namespace ui = platform::ui;

class SettingsMoreTest : public SettingsFixture {
protected:
    static RadialConfig withPreset(RadialConfig c = {}) {
        c.navigationProfiles = {{platform::Uuid::random(), "Default", c.navScheme, c.triggerMode,
                                 c.menuPosition, c.pinToMainDisplay, c.autoDismissTimeout}};
        return c;
    }
};

// This test verifies the Pomodoro card: each change saves the three keys alone (other pending
// edits stay unsaved), lengths in whole seconds under a minute and whole minutes from one on,
// the label dropping the fraction; the sliders' bounds; the mode's caption.
TEST_F(SettingsMoreTest, Pomodoro) {
    load(withPreset());
    SettingsView& v = showTab(SettingsTab::more, 3200);
    auto& p = probe();
    EXPECT_EQ(writes(), 0u);
    v.slowTearOff = !v.slowTearOff;  // pending, not watched here
    struct Case {
        double minutes;
        const char* shown;
        double saved;
    } cases[] = {{0.5, "30 s", 30}, {24.7, "24 min", 1500}, {0.99, "59 s", 59}, {1, "1 min", 60}, {89.6, "89 min", 5400}};
    for (const Case& c : cases) {
        set(&SettingsView::pomodoroWorkMin, c.minutes);
        EXPECT_EQ(p.find(tag("pomodoro.workValue")).text(), c.shown) << c.minutes;
        EXPECT_EQ(live().pomodoroWork, c.saved) << c.minutes;
    }
    EXPECT_EQ(changedKeys(), (Keys{"pomodoroWork"})) << "slowTearOff stays pending";
    p.find(tag("pomodoro.rest")).setValue(0);
    update();
    EXPECT_DOUBLE_EQ(v.pomodoroRestMin, 0.1);
    EXPECT_EQ(live().pomodoroRest, 6) << "the shortest length";
    p.find(tag("pomodoro.rest")).setValue(100);
    update();
    EXPECT_DOUBLE_EQ(v.pomodoroRestMin, 60);

    EXPECT_TRUE(p.exists(text("The alarm waits: it repeats until you stop it, extend it, or switch.")));
    p.find(tag("pomodoro.mode")).select("auto");
    update();
    EXPECT_EQ(live().pomodoroMode, PomodoroMode::auto_);
    EXPECT_TRUE(p.exists(text("One tone, and it moves to the next block on its own.")));
    EXPECT_EQ(changedKeys(), (Keys{"pomodoroMode", "pomodoroRest"}));
}

// This test verifies the preferences block's handlers on the More tab: the general switches
// and the ignored apps save at once; the Developer tab's legend waits.
TEST_F(SettingsMoreTest, PreferencesWriteThrough) {
    load(withPreset());
    SettingsView& v = showTab(SettingsTab::more, 3200);
    auto& p = probe();
    EXPECT_TRUE(p.find(tag("general.launchAtLogin")).toggle());
    update();
    EXPECT_EQ(changedKeys(), (Keys{"launchAtLogin"}));
    p.find(tag("blacklist.field")).control()->text.set("com.example.Game");
    p.find(tag("blacklist.add")).press();
    update();
    EXPECT_EQ(changedKeys(), (Keys{"appBlacklist"}));

    v.selectTab(SettingsTab::developer);
    update();
    EXPECT_TRUE(p.find(tag("dev.legend")).toggle());
    update();
    EXPECT_EQ(changedKeys(), Keys{}) << "the legend waits for the next write";
    v.selectTab(SettingsTab::more);
    update();
    EXPECT_TRUE(p.find(tag("general.menuBarIcon")).toggle());
    update();
    EXPECT_EQ(changedKeys(), (Keys{"showLegend", "showMenuBarIcon"}));
}

// This test verifies the Advanced links: Suggestions, Developer and Debug go through the
// history, Feel and Look replace the tab only; the version reads "dev" without a bundle
// version; the update check does nothing without an updater.
TEST_F(SettingsMoreTest, TheAdvancedLinksAndTheFooter) {
    load(withPreset());
    SettingsView& v = showTab(SettingsTab::more, 3200);
    auto& p = probe();
    EXPECT_TRUE(p.exists(text("Version " + UpdaterManager::currentVersion())));
    EXPECT_TRUE(p.exists(text("Kestramond")));
    EXPECT_TRUE(p.exists(text("One flick. Anything.")));
    EXPECT_TRUE(p.find(tag("more.updates")).press());
    update();
    EXPECT_EQ(v.selectedTab, SettingsTab::more);

    p.find(tag("more.feel")).press();
    update();
    EXPECT_EQ(v.selectedTab, SettingsTab::behavior);
    EXPECT_TRUE(v.tabBackStack.empty()) << "Feel (locked) records no history";
    v.selectedTab = SettingsTab::more;
    v.changed();
    update();
    p.find(tag("more.look")).press();
    update();
    EXPECT_EQ(v.selectedTab, SettingsTab::appearance);
    EXPECT_TRUE(v.tabBackStack.empty());
    v.selectedTab = SettingsTab::more;
    v.changed();
    update();
    for (auto [link, tab] : std::vector<std::pair<const char*, SettingsTab>>{
             {"more.suggestions", SettingsTab::recommendations},
             {"more.developer", SettingsTab::developer},
             {"more.debug", SettingsTab::debug}}) {
        p.find(tag(link)).press();
        update();
        EXPECT_EQ(v.selectedTab, tab) << link;
        EXPECT_EQ(v.tabBackStack.back(), SettingsTab::more) << link;
        v.navigateBack();
        update();
    }
}

// This test verifies the Developer tab: two rows until a trail is on, then the tuning rows;
// each trail change saves through the trail's own save; the colour as sRGB bytes truncated,
// opaque; "White" empties it; the echo caption; the intro switch saves and brings the panel up
// and down; opening the tab saves nothing.
TEST_F(SettingsMoreTest, TheDeveloperTab) {
    RadialConfig c = withPreset();
    c.mouseTrail = false;
    c.glideTrail = false;
    c.trailColor = "";
    load(c);
    RadialMenuController controller;
    auto before = ConfigManager::shared().onConfigChanged;
    ConfigManager::shared().onConfigChanged = [&controller] { controller.updateConfig(); };
    SettingsView& v = showTab(SettingsTab::developer, 2200);
    auto& p = probe();
    EXPECT_EQ(writes(), 0u);
    EXPECT_FALSE(p.exists(text("Thickness")));
    EXPECT_TRUE(p.find(tag("trail.glide")).toggle());
    update();
    EXPECT_EQ(changedKeys(), (Keys{"glideTrail"}));
    for (const char* row : {"Thickness", "Length", "Streamline", "Brightness", "Colour", "Always show (testing)",
                            "When a pill fires"})
        EXPECT_TRUE(p.exists(text(row))) << row;

    struct Case {
        const char* tag;
        double value;
        const char* key;
    } sliders[] = {{"trail.width", 12, "trailWidth"},
                   {"trail.length", 0.8, "trailLifetime"},
                   {"trail.streamline", 0.3, "trailStreamline"},
                   {"trail.brightness", 0.6, "trailOpacity"}};
    for (const Case& s : sliders) {
        p.find(tag(s.tag)).setValue(s.value);
        update();
        EXPECT_EQ(changedKeys(), (Keys{s.key})) << s.tag;
    }
    EXPECT_TRUE(p.exists(text("12")));
    EXPECT_TRUE(p.exists(text("0.80s")));

    EXPECT_TRUE(p.find(tag("trail.white")).isDisabled());
    EXPECT_TRUE(p.find(tag("trail.colour")).press());
    ui::ColorPanel::pick(Color::rgb(0.999, 0.5, 0.2, 0.3));
    update();
    EXPECT_EQ(v.trailColor, "#FE7F33");
    EXPECT_EQ(changedKeys(), (Keys{"trailColor"}));
    EXPECT_FALSE(p.find(tag("trail.white")).isDisabled());
    p.find(tag("trail.white")).press();
    update();
    EXPECT_EQ(live().trailColor, "");
    set(&SettingsView::trailColor, std::string("#ABCD"));
    EXPECT_FALSE(p.find(tag("trail.white")).isDisabled()) << "a colour of no length shows white but is set";

    EXPECT_EQ(p.find(tag("trail.echoCaption")).text().substr(0, 5), "Dips,");
    p.find(tag("trail.echo")).select("none");
    update();
    std::string caption = p.find(tag("trail.echoCaption")).text();
    std::replace(caption.begin(), caption.end(), '\n', ' ');  // as wrapped
    EXPECT_EQ(caption.rfind("The fired pill sinks", 0), 0u);
    EXPECT_NE(caption.find(" Rides the close animation that already runs, so it costs no delay."), std::string::npos);
    EXPECT_EQ(live().echoStyle, EchoStyle::none);

    changedKeys();
    StandInCalls::clear();
    EXPECT_TRUE(p.find(tag("dev.intro")).toggle());
    update();
    EXPECT_EQ(changedKeys(), (Keys{"showIntroTestButtons"}));
    ASSERT_TRUE(IntroTestButtons::shared().panel());
    EXPECT_TRUE(IntroTestButtons::shared().panel()->isVisible());
    set(&SettingsView::trailWidth, 20.0);
    v.save();
    EXPECT_TRUE(live().showIntroTestButtons) << "the view's own save keeps the live value";
    EXPECT_TRUE(p.find(tag("dev.intro")).toggle());
    update();
    EXPECT_FALSE(IntroTestButtons::shared().panel());
    ConfigManager::shared().onConfigChanged = before;
}

// This test verifies the Debug tab's saving: opening saves nothing; "Live log" alone writes
// nothing and goes out with the next change; the reach slider follows infinite reach;
// recentring saves whole numbers.
TEST_F(SettingsMoreTest, TheDebugTabSaves) {
    RadialConfig c = withPreset();
    c.wedgeInfiniteReach = false;
    c.wedgeMaxReach = 300;
    load(c);
    showTab(SettingsTab::debug, 2600);
    auto& p = probe();
    EXPECT_EQ(writes(), 0u);
    EXPECT_TRUE(p.find(tag("debug.liveLog")).toggle());
    update();
    EXPECT_EQ(changedKeys(), Keys{});
    EXPECT_TRUE(p.find(tag("debug.fps")).toggle());
    update();
    EXPECT_EQ(changedKeys(), (Keys{"showFPS", "showLiveLog"}));

    struct Case {
        const char* tag;
        Keys keys;
    } switches[] = {{"debug.hitTest", {"showHitTestDebug"}},
                    {"debug.modifierChooser", {"modifierHoldChooser"}},
                    {"debug.flickScope", {"showFlickScope"}},
                    {"debug.fingerBadge", {"showFingerBadge"}},
                    {"debug.infiniteReach", {"wedgeInfiniteReach"}}};
    for (const Case& s : switches) {
        EXPECT_TRUE(p.find(tag(s.tag)).toggle()) << s.tag;
        update();
        EXPECT_EQ(changedKeys(), s.keys) << s.tag;
    }
    EXPECT_TRUE(p.find(tag("debug.maxReach")).isDisabled());
    EXPECT_EQ(p.find(tag("debug.maxReachValue")).text(), "∞");
    p.find(tag("debug.infiniteReach")).toggle();
    update();
    EXPECT_EQ(p.find(tag("debug.maxReachValue")).text(), "300pt");
    p.find(tag("debug.maxReach")).setValue(420);
    update();
    EXPECT_EQ(live().wedgeMaxReach, 420);

    p.find(tag("debug.recenter")).setValue(12.4);
    update();
    EXPECT_EQ(live().recenterWarps, 12);
    EXPECT_EQ(p.find(tag("debug.recenterValue")).text(), "12");
    for (double far : {0.0, 99.0}) {
        p.find(tag("debug.recenter")).setValue(far);
        update();
    }
    EXPECT_EQ(live().recenterWarps, 30);
}

// This test verifies "Open Settings on main display" in the real window: on, it saves and
// centres the window on the primary display's visible frame; off, it only saves.
TEST_F(SettingsMoreTest, PinningTheSettingsWindow) {
    load(withPreset());
    SettingsWindowController::launchTab = SettingsTab::debug;
    SettingsView& v = showWindow();
    SettingsWindowController::launchTab.reset();
    platform::Window* window = SettingsWindowController::shared().window();
    ASSERT_TRUE(window);
    window->setFrameOrigin({3, 4});
    v.bind(&SettingsView::pinSettingsToMainDisplay).set(true);
    runUntilIdle();
    SettingsWindowController::shared().host()->updateNow();
    runUntilIdle();
    EXPECT_TRUE(live().pinSettingsToMainDisplay);
    const platform::Rect visible = SettingsWindowController::primaryScreen()->visibleFrame;
    EXPECT_NEAR(window->frame().midX(), visible.midX(), 0.5);
    EXPECT_NEAR(window->frame().midY(), visible.midY(), 0.5);
    window->setFrameOrigin({3, 4});
    v.bind(&SettingsView::pinSettingsToMainDisplay).set(false);
    SettingsWindowController::shared().host()->updateNow();
    runUntilIdle();
    EXPECT_FALSE(live().pinSettingsToMainDisplay);
    EXPECT_EQ(window->frame().minX(), 3);
}

// This test verifies the build's commit time as shown, and the design page's link.
TEST_F(SettingsMoreTest, BuildFactsAndTheDesignPage) {
    struct Case {
        const char* iso;
        const char* zone;
        const char* shown;
    } cases[] = {{"2026-12-19T16:04:12+00:00", "UTC", "2026-12-19 16:04 +0000"},
                 {"2026-12-19T16:04:12+00:00", "Europe/Paris", "2026-12-19 17:04 +0100"},
                 {"2026-07-01T23:30:00-04:00", "Europe/Paris", "2026-07-02 05:30 +0200"},
                 {"2026-12-19T16:04:12Z", "America/Los_Angeles", "2026-12-19 08:04 -0800"},
                 {"2026-12-19T16:04:12.250+00:00", "UTC", "2026-12-19T16:04:12.250+00:00"},
                 {"yesterday", "UTC", "yesterday"},
                 {"", "UTC", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(SettingsView::commitDateText(c.iso, {c.zone}), c.shown) << c.iso << " " << c.zone;

    load(withPreset());
    SettingsView& v = showTab(SettingsTab::debug, 2600);
    auto& p = probe();
    EXPECT_EQ(p.find(tag("build.revision")).text(), std::string(BuildInfo::revision));
    EXPECT_EQ(p.exists(tag("build.message")), !BuildInfo::commitMessage.empty());
    p.find(tag("debug.namingMap")).press();
    update();
    const std::string page = (platform::Paths::home() / ".local/share/Kestramond/sidebar-naming-map.html").string();
    EXPECT_EQ(consoleLines().back(), "Kestramond: Debug page not found at " + page);
    EXPECT_TRUE(journal().effects<platform::sim::FileOpened>().empty());
    platform::Files::createDirectories(std::filesystem::path(page).parent_path());
    ASSERT_TRUE(platform::Files::write(page, "<html></html>").ok());
    v.openVisualNamingMap();
    const auto opened = journal().effects<platform::sim::FileOpened>();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path, page);
}

// This test verifies the pictures of the More, Developer (tuning rows shown) and Debug (lab on)
// tabs, in the window and at full height.
TEST_F(SettingsMoreTest, MoreDeveloperAndDebugPictures) {
    RadialConfig c = withPreset();
    c.mouseTrail = true;
    c.trailColor = "#4FA3FF";
    c.appBlacklist = {"com.valvesoftware.steam"};
    load(c);
    GestureLab::shared().store.enabled.store(true);
    struct Shot {
        SettingsTab tab;
        const char* name;
        double height;
    } shots[] = {{SettingsTab::more, "more", 2050},
                 {SettingsTab::developer, "developer", 1250},
                 {SettingsTab::debug, "debug", 1500}};
    for (const Shot& s : shots) {
        showTab(s.tab);
        platform::testing::snapshotPng(host(), s.name, 2, "settings");
        showTab(s.tab, s.height);
        platform::testing::snapshotPng(host(), std::string(s.name) + "-full", 2, "settings");
    }
}

}  // namespace
}  // namespace kestramond
