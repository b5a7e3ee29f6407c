#include "Kestramond/config/SettingsRebuild.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/ParkedAppearance.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/WindowSnapshot.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

using platform::Rect;
using platform::testing::tag;
using platform::testing::text;
using testing::SettingsFixture;

class SettingsWindowTest : public SettingsFixture {
protected:
    SettingsWindowController& controller() { return SettingsWindowController::shared(); }
    platform::Window& window() { return *controller().window(); }
    platform::ui::NativeView& button(platform::WindowButton kind) {
        return *window().standardWindowButton(kind);
    }
    // Two displays: the primary 1512 × 982 (menu bar 25) and a second one to its right.
    void twoScreens() {
        desktop().setScreens({{{0, 0, 1512, 982}, {0, 0, 1512, 957}, 2},
                              {{1512, 100, 1920, 1080}, {1512, 100, 1920, 1055}, 1}});
    }
};

// This test verifies the window as built: its style, title, size, rounded layer-backed content,
// its delegate and its collection behaviour; and that `show` before `prewarm` builds it on the
// spot, after which `prewarm` does nothing.
TEST_F(SettingsWindowTest, ShowBuildsTheWindowAndPrewarmThenDoesNothing) {
    load();
    EXPECT_EQ(controller().window(), nullptr);
    showWindow();
    ASSERT_NE(controller().window(), nullptr);
    platform::Window& w = window();
    EXPECT_EQ(w.styleMask(), 0x800Fu);
    EXPECT_EQ(w.title(), "Kestramond — Advanced");
    EXPECT_TRUE(w.titleHidden());
    EXPECT_TRUE(w.titlebarAppearsTransparent());
    EXPECT_EQ(w.frame().size, platform::Size(1080, 817));
    EXPECT_FALSE(w.isOpaque());
    EXPECT_TRUE(w.hasClearBackground());
    EXPECT_EQ(w.delegate(), &controller());
    EXPECT_NE(w.collectionBehavior() & platform::CollectionBehavior::moveToActiveSpace, 0u);
    EXPECT_EQ(w.contentView()->layer()->cornerRadius(), 26);
    EXPECT_TRUE(w.contentView()->layer()->masksToBounds());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isKeyWindow());

    controller().prewarm();
    runUntilIdle();
    EXPECT_TRUE(w.isVisible()) << "a prewarm after a show leaves the window alone";
    EXPECT_TRUE(logged("[SETTINGS] prewarmed").empty());
}

// This test verifies the prewarm: off screen at alpha 0, drawn once (the view appears, its arrow
// monitor comes), then a turn later ordered out (the monitor goes), back at alpha 1 and parked
// in the appearance it showed.
TEST_F(SettingsWindowTest, PrewarmDrawsOnceOffScreenAndParks) {
    load();
    platform::setSystemAppearance(platform::drawing::Appearance::darkAqua());
    const std::size_t monitors = platform::EventMonitor::count();
    controller().prewarm();
    platform::Window& w = window();
    EXPECT_EQ(w.frame().origin, platform::Point(1512 + 200, 0));
    EXPECT_EQ(w.alphaValue(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isKeyWindow());
    ASSERT_TRUE(controller().settingsView());
    EXPECT_EQ(platform::EventMonitor::count(), monitors + 1);
    runUntilIdle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.alphaValue(), 1);
    EXPECT_EQ(platform::EventMonitor::count(), monitors);
    EXPECT_TRUE(ParkedAppearance::isParked(w));
    EXPECT_EQ(w.appearance(), platform::drawing::Appearance::darkAqua());
    EXPECT_EQ(logged("[SETTINGS]"),
              std::vector<std::string>{"[SETTINGS] prewarmed (window + view rendered once, parked out)"});

    // Showing unparks it and the view appears again, the same view with its state.
    auto before = controller().settingsView();
    showWindow();
    EXPECT_FALSE(ParkedAppearance::isParked(w));
    EXPECT_FALSE(w.appearance().has_value());
    EXPECT_EQ(controller().settingsView(), before);
    EXPECT_EQ(platform::EventMonitor::count(), monitors + 1);
}

// This test verifies where each show centres the window: on the visible frame of the pointer's
// screen, on the primary display while settings are pinned there, and on the primary display
// when the pointer is on no screen.
TEST_F(SettingsWindowTest, ShowCentresOnThePointersScreen) {
    struct Case {
        const char* name;
        platform::Point pointer;  // global, y up
        bool pinned;
        platform::Point origin;
    } cases[] = {
        {"pointer on the second display", {2000, 400}, false, {1512 + 960 - 540, 100 + 527.5 - 408.5}},
        {"pinned", {2000, 400}, true, {756 - 540, 478.5 - 408.5}},
        {"pointer below the second display", {1600, 50}, false, {756 - 540, 478.5 - 408.5}},
        {"pointer on the primary", {300, 300}, false, {756 - 540, 478.5 - 408.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadialConfig config;
        config.pinSettingsToMainDisplay = c.pinned;
        load(config);
        twoScreens();
        desktop().setPointer(c.pointer);
        showWindow();
        EXPECT_EQ(window().frame().origin, c.origin);
        EXPECT_EQ(window().frame().size, platform::Size(1080, 817));
        window().close();
    }
}

// This test verifies the title-bar buttons: after a show they line up with the sidebar, the
// close button's left edge at 20 and all 12 points lower than first placed; resizing and key
// changes keep that y; the debug boxes around them are removed.
TEST_F(SettingsWindowTest, TheTitleBarButtonsLineUpWithTheSidebar) {
    load();
    SettingsWindowController::shared().prewarm();
    runUntilIdle();
    const double firstY = button(platform::WindowButton::close).frame().minY();
    auto box = std::make_shared<platform::LayerView>(Rect{0, 0, 60, 20});
    box->setIdentifier(SettingsWindowController::kDebugBoxIdentifier);
    button(platform::WindowButton::close).superview()->addSubview(box);
    showWindow();
    struct Expect {
        platform::WindowButton kind;
        double x;
    } expected[] = {{platform::WindowButton::close, 20},
                    {platform::WindowButton::miniaturize, 40},
                    {platform::WindowButton::zoom, 60}};
    auto check = [&](const char* when) {
        for (const Expect& e : expected) {
            EXPECT_EQ(button(e.kind).frame().minX(), e.x) << when;
            EXPECT_EQ(button(e.kind).frame().minY(), firstY - 12) << when;
        }
    };
    check("shown");
    EXPECT_EQ(box->superview(), nullptr);
    EXPECT_EQ(controller().trafficLightTargetY, firstY - 12);
    window().setFrame({window().frame().origin, {1300, 900}}, true);
    check("resized");
    platform::Application::shared().setKeyWindow(nullptr);
    window().makeKeyWindow();
    check("key again");
}

// This test verifies closing: the window always may close, is only ordered out and parked, a
// recorder still recording hears that its surface closed, and the view disappears (its
// monitor goes) while keeping its state for the next show.
TEST_F(SettingsWindowTest, ClosingOrdersOutParksAndCancelsRecording) {
    load();
    SettingsView& v = showWindow();
    v.selectTab(SettingsTab::trigger);
    int cancels = 0;
    platform::NotificationCenter::default_().addObserver(
        HotkeyRecorderField::cancelRecordingNotification,
        [&](const platform::Notification&) { ++cancels; });
    const std::size_t monitors = platform::EventMonitor::count();
    EXPECT_TRUE(controller().windowShouldClose(window()));
    window().performClose();
    EXPECT_FALSE(window().isVisible());
    EXPECT_NE(controller().window(), nullptr);
    EXPECT_TRUE(ParkedAppearance::isParked(window()));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(platform::EventMonitor::count(), monitors - 1);
    showWindow();
    EXPECT_EQ(controller().settingsView()->selectedTab, SettingsTab::trigger);
}

// This test verifies the key-tracking lines: the settings window's loss of key status names
// the new key window, and any other window becoming key is named with its level.
TEST_F(SettingsWindowTest, KeyChangesAreTracked) {
    load();
    showWindow();
    platform::Window other({0, 0, 200, 100}, platform::StyleMask::titled,
                           platform::BackingStore::buffered, false);
    other.setTitle("Other");
    other.setLevel(3);
    other.makeKeyAndOrderFront();
    runUntilIdle();  // the notices are heard a turn later
    platform::Application::shared().setKeyWindow(nullptr);
    EXPECT_EQ(logged("[KEYTRACK]"),
              (std::vector<std::string>{"[KEYTRACK] settings RESIGNED key → keyWindow=NSWindow 'Other'",
                                        "[KEYTRACK] became key: NSWindow 'Other' level=3"}));
}

// This test verifies the sidebar's colours follow the window's key status: the chosen row is
// white on the accent while the window is key, a primary label on a faint plate otherwise.
TEST_F(SettingsWindowTest, TheChosenRowFollowsTheWindowsKeyStatus) {
    load();
    showWindow();
    auto chosenLabel = [&] {
        return probe().find(tag("sidebar.more")).find(text("More")).foreground();
    };
    EXPECT_EQ(chosenLabel(), platform::ui::Color::white(1));
    platform::Application::shared().setKeyWindow(nullptr);
    runUntilIdle();
    EXPECT_EQ(chosenLabel(), platform::ui::Color::primary);
    EXPECT_FALSE(controller().settingsView()->windowActiveState);
}

// This test verifies a rebuild from an outside edit: the store's reload bumps the generation,
// the window shows a new view made from the file (on the launch tab), and a reload that changes
// nothing rebuilds nothing.
TEST_F(SettingsWindowTest, AnOutsideEditRebuildsTheView) {
    load();
    SettingsWindowController::launchTab = SettingsTab::appearance;
    SettingsView& first = showWindow();
    first.selectTab(SettingsTab::more);
    ConfigManager::shared().reload();
    runUntilIdle();
    EXPECT_EQ(SettingsRebuild::shared().generation(), 0);

    RadialConfig edited = live();
    edited.trigger = "cmd+e";
    ASSERT_TRUE(platform::Files::write(ConfigManager::shared().configFile(), edited.encode()).ok());
    ConfigManager::shared().reload();
    runUntilIdle();
    EXPECT_EQ(SettingsRebuild::shared().generation(), 1);
    auto now = controller().settingsView();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->trigger, "cmd+e");
    EXPECT_EQ(now->selectedTab, SettingsTab::appearance);
    EXPECT_EQ(logged("[SETTINGS] rebuilt"),
              std::vector<std::string>{
                  "[SETTINGS] rebuilt from the live config — config.json changed on disk (generation 1)"});
}

// This test verifies the picture of the window on the Look tab, light and dark.
TEST_F(SettingsWindowTest, WindowPictures) {
    load();
    SettingsWindowController::launchTab = SettingsTab::appearance;
    showWindow();
    platform::testing::snapshotWindowPng(window(), "window-look", 2, "settings");
    window().close();
    platform::setSystemAppearance(platform::drawing::Appearance::darkAqua());
    showWindow();
    window().contentView()->effectiveAppearanceChanged();
    runUntilIdle();
    platform::testing::snapshotWindowPng(window(), "window-look-dark", 2, "settings");
}

}  // namespace
}  // namespace kestramond
