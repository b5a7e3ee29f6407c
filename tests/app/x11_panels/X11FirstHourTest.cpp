// A Linux user's first hour on X11 with openbox, in a fresh HOME whose desktop holds the apps the
// test installs (desktop entries under XDG_DATA_HOME, the user's choices in mimeapps.list, no
// system folders): the App Launcher is filled with the user's own default apps in the roles'
// order, the ones the user's desktop would name (`xdg-mime query default` agrees), an app whose
// program is missing left out; its ring shows them and a click on one runs it. The status menu
// names the trigger as the desktop does; no window title, text, menu row or toast names another
// product. And a new user with the shipped settings goes through the onboarding's lessons with
// the keyboard and pointer through XTest: tap Control, hold it and swipe, tap it and use an
// arrow key. Pictures: build/snapshots/x11/launcher-linux.png, onboarding-lesson-done.png.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Menu.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Image.h"
#include "Platform/runtime/Clock.h"
#include "Platform/testing/EnvironmentChanges.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11StatusBar.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/x11_panels/X11PanelsFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::Point;
using platform::Rect;
using platform::testing::tag;
using platform::testing::text;

void firstHourWrite(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << contents;
}

// An app of the user's: a desktop entry whose program is a small window of its own class.
struct FirstHourApp {
    const char* id;
    const char* name;
    const char* extra;  // more lines of the entry
    std::uint32_t colour;
};

constexpr FirstHourApp kFirstHourApps[] = {
    {"org.example.Browser", "Browser", "MimeType=x-scheme-handler/https;text/html;\n", 0xFF2F7BEAu},
    {"org.example.Mail", "Mail", "MimeType=x-scheme-handler/mailto;\n", 0xFFE8A33Au},
    {"org.example.Files", "Files", "MimeType=inode/directory;\n", 0xFF4CAF50u},
    {"org.example.Terminal", "Terminal", "Categories=System;TerminalEmulator;\n", 0xFF333333u},
    {"org.example.Editor", "Editor", "MimeType=text/plain;\n", 0xFFB04FE0u},
    {"org.example.Music", "Music", "MimeType=audio/mpeg;audio/flac;\n", 0xFFE0455Au},
    {"org.example.Settings", "Settings", "Categories=Settings;DesktopSettings;\n", 0xFF8A8A8Au},
};

// The launcher's pills' bundle identifiers, in seat order.
std::vector<std::string> firstHourLauncher() {
    std::vector<std::string> ids;
    for (const SliceConfig& pill : ConfigManager::shared().config().startSlices("apps"))
        ids.push_back(pill.bundleId.value_or(""));
    return ids;
}

// Every text of the program's windows (or of one), with their titles.
std::vector<std::string> firstHourTexts(platform::Window* only = nullptr) {
    std::vector<std::string> texts;
    for (platform::Window* window : platform::Application::shared().windows()) {
        if (only && window != only) continue;
        texts.push_back(window->title());
        std::vector<platform::ui::NativeView*> views{window->contentView()};
        while (!views.empty()) {
            platform::ui::NativeView* view = views.back();
            views.pop_back();
            if (!view) continue;
            if (auto* host = dynamic_cast<platform::ui::HostingView*>(view)) {
                host->updateNow();
                platform::testing::Probe probe(*host);
                for (const auto& found : probe.findAll(platform::testing::Selector{
                         [](const platform::ui::RNode& n) { return !n.node->text.empty(); },
                         "any text"}))
                    texts.push_back(found.text());
            }
            for (const auto& sub : view->subviews()) views.push_back(sub.get());
        }
    }
    return texts;
}

class X11FirstHourTest : public X11PanelsFixture {
protected:
    // Put back before the fixture puts back what it cleared.
    void TearDown() override {
        environment_.restore();
        X11PanelsFixture::TearDown();
    }
    platform::testing::EnvironmentChanges environment_;

    void prepareHome() override {
        const fs::path data = home() / ".local/share";
        const fs::path config = home() / ".config";
        environment_.set("XDG_DATA_HOME", data.string());
        environment_.set("XDG_CONFIG_HOME", config.string());
        // No system folders: the desktop holds the test's apps alone.
        environment_.set("XDG_DATA_DIRS", (home() / "system-data").string());
        environment_.set("XDG_CONFIG_DIRS", (home() / "system-config").string());
        environment_.set("XDG_CURRENT_DESKTOP", std::nullopt);
        environment_.set("XDG_MENU_PREFIX", std::nullopt);
        environment_.set("TERMINAL", std::nullopt);
        for (const FirstHourApp& app : kFirstHourApps) {
            const std::string wmClass = std::string("km") + app.name;
            firstHourWrite(data / "applications" / (std::string(app.id) + ".desktop"),
                           std::string("[Desktop Entry]\nType=Application\nName=") + app.name +
                               "\nExec=xmessage -name " + wmClass +
                               " -geometry 240x90+60+60 \"" + app.name + " runs\"\nIcon=" +
                               app.id + "\nStartupWMClass=" + wmClass + "\n" + app.extra);
            platform::drawing::Bitmap icon(48, 48);
            std::fill(icon.pixels.begin(), icon.pixels.end(), app.colour);
            ASSERT_TRUE(platform::drawing::Image::fromBitmap(icon, 1).writePng(
                data / "icons/hicolor/48x48/apps" / (std::string(app.id) + ".png")));
        }
        // A calendar whose program is not installed, and a browser choice that is no entry.
        firstHourWrite(data / "applications/org.example.Calendar.desktop",
                       "[Desktop Entry]\nType=Application\nName=Calendar\n"
                       "Exec=/nonexistent/calendar\n");
        firstHourWrite(config / "mimeapps.list",
                       "[Added Associations]\n"
                       "x-scheme-handler/https=org.example.Mail.desktop;\n"
                       "[Default Applications]\n"
                       "x-scheme-handler/https=gone.desktop;org.example.Browser.desktop;\n"
                       "x-scheme-handler/mailto=org.example.Mail.desktop\n"
                       "inode/directory=org.example.Files.desktop\n"
                       "text/plain=org.example.Editor.desktop\n"
                       "text/calendar=org.example.Calendar.desktop\n"
                       "audio/mpeg=org.example.Music.desktop\n");
    }
};

class X11OnboardingTest : public X11PanelsFixture {
protected:
    bool firstRun() const override { return true; }
};

// This test verifies the App Launcher's first filling on a real desktop, the ring that shows it
// and a launch from it, the status menu's trigger row and the one product name everywhere.
TEST_F(X11FirstHourTest, TheLauncherHoldsTheUsersAppsTheTriggerReadsInLinuxNamesAndOneNameShows) {
    // The user's apps in the roles' order, the calendar (no program) left out, as the desktop's
    // own tool names each of them.
    const std::vector<std::string> seeded = firstHourLauncher();
    EXPECT_EQ(seeded, (std::vector<std::string>{"org.example.Browser", "org.example.Mail",
                                                "org.example.Files", "org.example.Terminal",
                                                "org.example.Editor", "org.example.Music",
                                                "org.example.Settings"}));
    const std::pair<const char*, const char*> types[] = {
        {"x-scheme-handler/https", "org.example.Browser.desktop"},
        {"x-scheme-handler/mailto", "org.example.Mail.desktop"},
        {"inode/directory", "org.example.Files.desktop"},
        {"text/plain", "org.example.Editor.desktop"},
        {"audio/mpeg", "org.example.Music.desktop"},
        {"text/calendar", ""},
    };
    for (const auto& [type, entry] : types) {
        const auto answer = platform::x11::testing::runXTool({"xdg-mime", "query", "default", type},
                                                             display());
        ASSERT_TRUE(answer) << "xdg-mime did not run";
        std::string said = *answer;
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        EXPECT_EQ(said, entry) << type;
    }

    // The App Launcher opens on its own chord.
    RadialConfig config = ConfigManager::shared().config();
    config.switcherTrigger = "ctrl+alt+shift+cmd+l";
    ConfigManager::shared().save(std::move(config));
    ASSERT_TRUE(startTray({"tint2"}));
    launch();

    client().moveTo(960, 540);
    client().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_l});
    ASSERT_TRUE(frames([&] { return ring().isVisible() && ring().model(); }))
        << "the App Launcher never opened";
    std::vector<std::string> shown;
    ASSERT_TRUE(frames([&] {
        shown.clear();
        for (const SliceConfig& pill : ring().model()->slices.peek())
            if (pill.bundleId) shown.push_back(*pill.bundleId);
        return shown.size() >= seeded.size();
    }));
    for (const std::string& id : shown)
        EXPECT_NE(std::find(seeded.begin(), seeded.end(), id), seeded.end())
            << id << " is no app of the user's";
    const Rect panel = ring().panel()->frame();
    const Point topLeft = rootOf(Point(panel.minX(), panel.maxY()));
    const Rect onRoot(topLeft.x, topLeft.y, panel.width(), panel.height());
    ASSERT_TRUE(settled(onRoot)) << "the launcher never stood still";
    picture("launcher-linux", onRoot);

    // A click on the browser's pill runs the browser.
    const auto seat = ring().arrangeMode().slotScreenPoint(0);
    ASSERT_TRUE(seat);
    click(rootOf(*seat));
    auto& workspace = platform::Workspace::shared();
    EXPECT_TRUE(frames([&] { return !workspace.runningApplications("org.example.Browser").empty(); }))
        << "the browser's pill did not run the browser";
    for (const auto& app : workspace.runningApplications("org.example.Browser"))
        workspace.terminate(app);

    // The status menu's trigger row, in the desktop's names for the keys, as its right click in
    // the tray opens it.
    auto& item = *platform::StatusBar::system().items().front();
    auto& bar = x11().statusBar();
    std::optional<Rect> icon;
    ASSERT_TRUE(frames([&] {
        const auto id = bar.docked(item) ? bar.iconWindow(item) : std::nullopt;
        icon = id && viewable(*id) ? placeOf(*id) : std::nullopt;
        return icon.has_value();
    })) << "the status item never docked in the tray";
    click(icon->center(), 3);
    ASSERT_TRUE(frames([&] {
        const auto menu = bar.menuWindows();
        return !menu.empty() && viewable(menu.front());
    })) << "the right click did not open the menu";
    // The rows the open menu draws.
    std::vector<std::string> rows;
    ASSERT_TRUE(frames([&] {
        rows = bar.menuRows();
        return !rows.empty();
    }));
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Trigger: Ctrl+Alt+Shift+Super+Tab"), rows.end())
        << "the trigger row reads otherwise";
    client().key(XKB_KEY_Escape, true);
    client().key(XKB_KEY_Escape, false);
    EXPECT_TRUE(frames([&] { return bar.menuWindows().empty(); }));

    // Every window the first hour opens, its title, texts, the menus' rows and the toast: one
    // product name.
    SettingsWindowController::shared().show();
    FiredToast::showInfo("Saved", 1.0, false);
    ASSERT_TRUE(frames([&] {
        const auto titles = listedTitles();
        return std::find(titles.begin(), titles.end(), "Kestramond — Advanced") != titles.end();
    })) << "the settings window's title is not the product's";
    std::vector<std::string> texts = firstHourTexts();
    for (const std::string& title : listedTitles()) texts.push_back(title);
    texts.insert(texts.end(), rows.begin(), rows.end());
    if (const auto& main = platform::Application::shared().mainMenu()) texts.push_back(main->dump());
    EXPECT_GT(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("Kestramond") != std::string::npos; }),
              2);
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("Drovu"), std::string::npos) << t;
        EXPECT_EQ(t.find("Radod"), std::string::npos) << t;
    }
}

// This test verifies a new user's lessons with the shipped settings, done on the keyboard and
// pointer as the pages say: the pages name the key as the desktop does, a tap of Control opens the
// practice ring, a hold of it with a swipe picks a pill, a tap and an arrow key fire one; Finish
// stores the onboarding as done.
TEST_F(X11OnboardingTest, ANewUserDoesEveryLessonWithTheShippedSettings) {
    launch();
    auto& onboarding = OnboardingWindowController::shared();
    ASSERT_TRUE(frames([&] { return onboarding.window && onboarding.window->isVisible(); }))
        << "the onboarding never came after the intro";
    EXPECT_FALSE(ConfigManager::shared().config().hyperModifierOpens) << "the shipped settings";
    EXPECT_FALSE(ConfigManager::shared().config().hyperKey);
    platform::Window* window = onboarding.window.get();
    const auto onRoot = [&] {
        const Rect frame = window->frame();
        const Point topLeft = rootOf(Point(frame.minX(), frame.maxY()));
        return Rect(topLeft.x, topLeft.y, frame.width(), frame.height());
    };
    // The main loop turns for a while (the lesson's films never stand still).
    const auto linger = [&](double seconds) {
        const double until = platform::Clock::shared().uptime() + seconds;
        frames([&] { return platform::Clock::shared().uptime() >= until; });
    };
    // A click on the page's button once the window faded in and the page slid in.
    const auto press = [&](const char* name) {
        ASSERT_TRUE(frames([&] { return window->alphaValue() >= 1; }));
        linger(0.6);
        const auto hit = waitFor(tag(name), window);
        ASSERT_TRUE(hit);
        click(rootOf(*hit));
    };
    const auto page = [&] {
        std::string all;
        for (const std::string& t : firstHourTexts(window)) all += " | " + t;
        return all;
    };
    const auto tapControl = [&] {
        client().key(XKB_KEY_Control_L, true);
        client().key(XKB_KEY_Control_L, false);
    };
    // The ring a lesson leaves open closes with Escape; one that closes by itself (a pill fired)
    // is let go, so that no Escape reaches the onboarding window (which goes a page back).
    const auto closeRing = [&] {
        frames([&] { return !ring().isVisible(); }, 1.5);
        if (!ring().isVisible()) return;
        client().key(XKB_KEY_Escape, true);
        client().key(XKB_KEY_Escape, false);
        EXPECT_TRUE(frames([&] { return !ring().isVisible(); }));
    };
    ASSERT_TRUE(waitFor(text("One permission to get started"), window)) << page();
    ASSERT_TRUE(waitFor(text("Accessibility granted"), window)) << page();
    press("main button");
    ASSERT_TRUE(waitFor(text("Tap Ctrl to open your menu"), window)) << page();

    client().moveTo(700, 400);
    tapControl();
    EXPECT_TRUE(frames([&] { return ring().isVisible(); })) << "the tap of Control opened nothing";
    EXPECT_TRUE(waitFor(text("Done — press Continue"), window)) << "the tap lesson" << page();
    closeRing();
    press("main button");
    ASSERT_TRUE(waitFor(text("Hold Ctrl and swipe"), window)) << page();

    // The key is down before the hand moves; then the hand sweeps right at about 2,500 points a
    // second, following the clock rather than the loop's turns (a busy machine makes longer
    // steps, not a slower hand), a short first step, until the ring opens under it. A hand must
    // start within 0.4 s of the press: on a loaded machine the first move may come later, which
    // the program says, and the hand tries again (any other verdict is not tried again).
    constexpr std::string_view kLate = "too late to be a flick";
    kestramond::testing::LogCapture log;
    const auto saidLate = [&] {
        for (const std::string& line : log.messages())
            if (line.find(kLate) != std::string::npos) return true;
        return false;
    };
    bool swiped = false;
    for (int attempt = 0; attempt < 5 && !swiped; ++attempt) {
        log.clear();
        client().moveTo(700, 400);
        client().key(XKB_KEY_Control_L, true);
        linger(0.05);
        client().moveTo(710, 400);
        const auto sweepStart = std::chrono::steady_clock::now();
        bool tooLate = false;
        swiped = frames([&] {
            if (ring().isVisible()) return true;
            tooLate = saidLate();
            if (tooLate) return true;
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - sweepStart)
                    .count();
            client().moveTo(static_cast<int>(std::min(1100.0, 710 + 2500 * elapsed)), 400);
            return false;
        }) && !tooLate;
        if (!tooLate) break;
        client().key(XKB_KEY_Control_L, false);
    }
    EXPECT_TRUE(swiped) << "the swipe with Control held opened nothing";
    client().moveTo(static_cast<int>(client().pointer().x) + 40, 400);
    linger(0.05);
    client().key(XKB_KEY_Control_L, false);
    EXPECT_TRUE(waitFor(text("Done — press Continue"), window)) << "the swipe lesson" << page();
    closeRing();
    press("main button");
    ASSERT_TRUE(waitFor(text("Tap Ctrl, then use the arrow keys"), window)) << page();

    client().moveTo(700, 400);
    tapControl();
    ASSERT_TRUE(frames([&] { return ring().isVisible(); }));
    client().key(XKB_KEY_Right, true);
    client().key(XKB_KEY_Right, false);
    EXPECT_TRUE(waitFor(text("Done — press Continue"), window)) << "the arrows lesson" << page();
    closeRing();
    EXPECT_TRUE(frames([&] {
        const auto texts = firstHourTexts(window);
        return std::find(texts.begin(), texts.end(), "4 / 5") != texts.end();
    }, 5)) << "the arrows lesson's page went" << page();
    linger(1.5);
    picture("onboarding-lesson-done", onRoot());

    press("main button");
    ASSERT_TRUE(waitFor(text("Make it yours"), window)) << page();
    press("main button");
    EXPECT_TRUE(frames([&] { return ConfigManager::shared().config().onboardingDone; }));
}

}  // namespace
}  // namespace kestramond
