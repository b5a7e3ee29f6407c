// The status item in a system tray on a real X server: the icon docks in a tray host of the
// test's own (the XEmbed system tray protocol), a click opens its menu as a popup at the icon
// (pictured in build/snapshots/x11/tray-menu.png), a row picked by the pointer or the keyboard
// runs its action, a submenu opens beside its row, Escape and a click elsewhere close the menu;
// a tray that goes away closes an open menu and is told once, and the next tray gets the icon;
// the template icon takes the tray's published foreground, else light on a dark tray and dark on
// a light one.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "Platform/appkit/Menu.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Path.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11StatusBar.h"
#include "tests/platform/x11/StatusBarTrayHost.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

class X11StatusBarTest : public X11Fixture {
protected:
    X11StatusBar& bar() { return x11().statusBar(); }
    // A status item with a template image and a menu of each kind of row.
    std::shared_ptr<StatusItem> makeItem() {
        auto item = templateStatusItem();
        auto menu = std::make_shared<Menu>();
        menu->addItem("Open Settings", MenuItem::Action{"openSettings", [this](MenuItem&) { ++settings_; }});
        menu->addSeparator();
        menu->addItem("Launch at Login", MenuItem::Action{"toggleLogin", [](MenuItem&) {}})
            .setChecked(true);
        menu->addItem("Not Now", MenuItem::Action{"never", [](MenuItem&) {}}).setEnabled(false);
        auto more = std::make_shared<Menu>();
        more->addItem("Inner", MenuItem::Action{"inner", [this](MenuItem&) { ++inner_; }});
        menu->addItem("More").setSubmenu(more);
        menu->addItem("Quit", MenuItem::Action{"quit", [this](MenuItem&) { ++quit_; }});
        item->setMenu(menu);
        return item;
    }
    // Where the icon is on the root.
    Rect iconRoot(const StatusItem& item) {
        auto id = bar().iconWindow(item);
        if (!id) return {};
        xcb_connection_t* raw = client().raw();
        Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            raw, xcb_translate_coordinates(raw, *id, client().root(), 0, 0), nullptr));
        return at ? Rect(at->dst_x, at->dst_y, 24, 24) : Rect{};
    }
    // The open menu's outermost popup on the root.
    std::optional<Rect> menuRoot(std::size_t depth = 0) {
        const auto ids = bar().menuWindows();
        if (ids.size() <= depth) return std::nullopt;
        for (const auto& w : client().mappedWindows())
            if (w.id == ids[depth]) return w.root;
        return std::nullopt;
    }
    void clickAt(double x, double y, int button = 1) {
        client().moveTo(static_cast<int>(x), static_cast<int>(y));
        client().button(button, true);
        client().button(button, false);
    }
    void tap(std::uint32_t keysym) {
        client().key(keysym, true);
        client().key(keysym, false);
    }
    bool opened() {
        return waitUntil([&] { return menuRoot().has_value(); }, kDeadline);
    }
    bool closed() {
        return waitUntil([&] { return bar().menuWindows().empty(); }, kDeadline);
    }
    // The pixel the server shows at the middle of `icon` (0xRRGGBB).
    std::uint32_t iconMiddle(const Rect& icon) {
        const auto picture = client().capture();
        return picture.at(static_cast<int>(icon.midX()), static_cast<int>(icon.midY())) & 0xFFFFFF;
    }
    // Waits until the middle of `icon` shows `rgb`, each channel within 8.
    bool iconShows(const Rect& icon, std::uint32_t rgb) {
        return waitUntil(
            [&] {
                const std::uint32_t p = iconMiddle(icon);
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                 static_cast<int>((rgb >> shift) & 0xFF)) > 8)
                        return false;
                return true;
            },
            kDeadline);
    }

    int settings_ = 0, inner_ = 0, quit_ = 0;
};

TEST_F(X11StatusBarTest, TheIconDocksAndItsMenuOpensAtItAndRunsWhatIsPicked) {
    StatusBarTrayHost tray(display());
    auto item = makeItem();
    ASSERT_TRUE(waitUntil([&] { return !tray.docked().empty() && bar().docked(*item); }, kDeadline))
        << "the icon docks in the tray";
    const Rect icon = iconRoot(*item);
    EXPECT_EQ(icon, Rect(1608, 4, 24, 24));

    clickAt(icon.midX(), icon.midY());
    ASSERT_TRUE(opened()) << "a click opens the menu";
    const auto menu = menuRoot();
    ASSERT_TRUE(menu);
    EXPECT_NEAR(menu->minY(), icon.maxY(), 1) << "below the icon";
    EXPECT_LE(menu->maxX(), 1920) << "on the screen";
    // Picture: the tray and the menu under it (drawn as it maps), once the icon is drawn.
    EXPECT_TRUE(iconShows(icon, 0xFFFFFF)) << "light on the dark tray";
    const Rect shot(std::min(menu->minX(), 1600.0) - 8, 0, 0, menu->maxY() + 8);
    const auto picture = testing::crop(
        client().capture(), Rect(shot.minX(), 0, 1920 - shot.minX(), shot.height()));
    EXPECT_TRUE(drawing::Image::fromBitmap(picture, 1, "tray menu")
                    .writePng(platform::testing::snapshotPath("tray-menu", "x11")));

    // The first row, picked with the pointer.
    clickAt(menu->minX() + 40, menu->minY() + 4 + 11);
    EXPECT_TRUE(closed());
    EXPECT_EQ(settings_, 1);

    // The keyboard: down past the separator and the disabled row to Quit; Escape closes.
    clickAt(icon.midX(), icon.midY());
    ASSERT_TRUE(opened());
    tap(XKB_KEY_Escape);
    EXPECT_TRUE(closed()) << "Escape closes";
    clickAt(icon.midX(), icon.midY());
    ASSERT_TRUE(opened());
    tap(XKB_KEY_Up);  // wraps to the last usable row
    tap(XKB_KEY_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(quit_, 1);
    EXPECT_EQ(settings_, 1);

    // A submenu beside its row, its row picked; a click elsewhere closes.
    clickAt(icon.midX(), icon.midY());
    ASSERT_TRUE(opened());
    const auto again = menuRoot();
    ASSERT_TRUE(again);
    // Rows: Open Settings, separator, Launch at Login, Not Now, More.
    const double moreY = again->minY() + 4 + 22 + 9 + 22 + 22 + 11;
    client().moveTo(static_cast<int>(again->minX() + 40), static_cast<int>(moreY));
    ASSERT_TRUE(waitUntil([&] { return menuRoot(1).has_value(); }, kDeadline))
        << "hovering More opens its submenu";
    const auto sub = menuRoot(1);
    // At the screen's right edge: beside its menu on the left.
    EXPECT_LE(sub->maxX(), again->minX() + 4);
    clickAt(sub->minX() + 40, sub->minY() + 4 + 11);
    EXPECT_TRUE(closed());
    EXPECT_EQ(inner_, 1);
    clickAt(icon.midX(), icon.midY());
    ASSERT_TRUE(opened());
    clickAt(400, 700);
    EXPECT_TRUE(closed()) << "a click elsewhere closes";
    EXPECT_EQ(settings_ + quit_ + inner_, 3) << "and picks nothing";
    StatusBar::system().removeStatusItem(*item);
}

TEST_F(X11StatusBarTest, TheTemplateIconTakesTheTraysForegroundOrContrastsWithItsBackground) {
    struct Case {
        const char* name;
        std::uint32_t background;
        std::optional<std::uint32_t> foreground;  // published by the tray
        std::uint32_t ink;
    };
    const Case cases[] = {
        {"a dark tray", 0x303438, std::nullopt, 0xFFFFFF},
        {"a light tray", 0xE8E8E8, std::nullopt, 0x000000},
        {"a dark tray with its foreground", 0x303438, 0xFF8000, 0xFF8000},
        {"a light tray with a light foreground", 0xE8E8E8, 0xF0F0F0, 0xF0F0F0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusBarTrayHost tray(display(), c.background);
        if (c.foreground) tray.setForeground(*c.foreground);
        auto item = makeItem();
        ASSERT_TRUE(waitUntil([&] { return !tray.docked().empty() && bar().docked(*item); }, kDeadline));
        EXPECT_TRUE(iconShows(iconRoot(*item), c.ink));
        StatusBar::system().removeStatusItem(*item);
    }
    // A colour the tray changes later repaints the icon.
    StatusBarTrayHost tray(display(), 0x303438);
    auto item = makeItem();
    ASSERT_TRUE(waitUntil([&] { return !tray.docked().empty() && bar().docked(*item); }, kDeadline));
    ASSERT_TRUE(iconShows(iconRoot(*item), 0xFFFFFF));
    tray.setForeground(0x20A0FF);
    EXPECT_TRUE(iconShows(iconRoot(*item), 0x20A0FF));
    StatusBar::system().removeStatusItem(*item);
}

TEST_F(X11StatusBarTest, ATrayThatGoesAwayClosesTheMenuAndTheNextOneGetsTheIcon) {
    auto tray = std::make_unique<StatusBarTrayHost>(display());
    auto item = makeItem();
    ASSERT_TRUE(waitUntil([&] { return !tray->docked().empty() && bar().docked(*item); }, kDeadline));
    const Rect icon = iconRoot(*item);
    clickAt(icon.midX(), icon.midY());
    ASSERT_TRUE(opened());
    tray.reset();
    EXPECT_TRUE(closed()) << "the menu closes with the tray";
    EXPECT_TRUE(waitUntil([&] { return !bar().docked(*item); }, kDeadline));
    auto lines = consoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Kestramond: The system tray went away; the status item waits for the "
                         "next one."),
              1);
    // Not left on the root where the server put it back.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& w : client().mappedWindows())
                if (w.id == *bar().iconWindow(*item)) return false;
            return true;
        },
        kDeadline));
    StatusBarTrayHost next(display());
    EXPECT_TRUE(waitUntil([&] { return !next.docked().empty() && bar().docked(*item); }, kDeadline))
        << "the next tray gets the icon";
    StatusBar::system().removeStatusItem(*item);
}

TEST_F(X11StatusBarTest, WithoutATrayItSaysSoOnce) {
    auto first = StatusBar::system().statusItem(StatusItem::squareLength);
    auto second = StatusBar::system().statusItem(StatusItem::squareLength);
    runUntilIdle();
    auto lines = consoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Kestramond: No system tray on this display; the status item is not "
                         "shown until one starts."),
              1);
    EXPECT_FALSE(bar().docked(*first));
    StatusBar::system().removeStatusItem(*first);
    StatusBar::system().removeStatusItem(*second);
}

TEST_F(X11StatusBarTest, WithoutASessionBusTheItemsGoToTheTrayAndItIsSaidOnce) {
    const char* had = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> before = had ? std::optional<std::string>(had) : std::nullopt;
    const std::string nowhere =
        "unix:path=" + (std::filesystem::temp_directory_path() / "no-session-bus").string();
    setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
    StatusBarTrayHost tray(display());
    auto first = makeItem();
    auto second = StatusBar::system().statusItem(StatusItem::squareLength);
    EXPECT_TRUE(waitUntil(
        [&] { return tray.docked().size() == 2 && bar().docked(*first) && bar().docked(*second); },
        kDeadline));
    EXPECT_FALSE(bar().busName(*first).has_value());
    runUntilIdle();
    auto lines = consoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Kestramond: The session bus cannot be reached; the status item goes to "
                         "the system tray."),
              1);
    StatusBar::system().removeStatusItem(*first);
    StatusBar::system().removeStatusItem(*second);
    if (before)
        setenv("DBUS_SESSION_BUS_ADDRESS", before->c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace platform::x11
