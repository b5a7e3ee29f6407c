// The status item in a system tray on a real X server: the icon docks in a tray host of the
// test's own (the XEmbed system tray protocol), a click opens its menu as a popup at the icon
// (pictured in build/snapshots/x11/tray-menu.png), a row picked by the pointer or the keyboard
// runs its action, a submenu opens beside its row, Escape and a click elsewhere close the menu;
// a tray that goes away closes an open menu and is told once, and the next tray gets the icon.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <vector>

#include "Platform/appkit/Menu.h"
#include "Platform/appkit/StatusBar.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Path.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11StatusBar.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

// A panel's tray as a desktop runs one: it owns the tray selection, takes the icons that ask to
// dock into its own window, side by side, at 24 pixels, and shows them.
class StatusBarTrayHost {
public:
    explicit StatusBarTrayHost(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {0x303438, 1,
                                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 1600, 0, 320, 32, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection_, window_);
        selection_ = atom("_NET_SYSTEM_TRAY_S0");
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        // Told to every client: a tray manager is here.
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root_;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection_;
        manager.data.data32[2] = window_;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        syncServer();
    }
    ~StatusBarTrayHost() { xcb_disconnect(connection_); }
    StatusBarTrayHost(const StatusBarTrayHost&) = delete;
    StatusBarTrayHost& operator=(const StatusBarTrayHost&) = delete;

    // Handles the dock requests that came; the icons docked so far.
    const std::vector<xcb_window_t>& docked() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (m->type == opcode_ && m->data.data32[1] == 0) dock(m->data.data32[2]);
            }
            std::free(event);
        }
        return docked_;
    }
    xcb_window_t window() const { return window_; }

private:
    void syncServer() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
    xcb_atom_t atom(const std::string& name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    void dock(xcb_window_t icon) {
        xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, icon);
        const auto x = static_cast<std::int16_t>(8 + 28 * docked_.size());
        xcb_reparent_window(connection_, icon, window_, x, 4);
        const std::uint32_t size[] = {24, 24};
        xcb_configure_window(connection_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             size);
        xcb_map_window(connection_, icon);
        syncServer();
        docked_.push_back(icon);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0, window_ = 0;
    xcb_atom_t selection_ = 0, opcode_ = 0;
    std::vector<xcb_window_t> docked_;
};

class X11StatusBarTest : public X11Fixture {
protected:
    X11StatusBar& bar() { return x11().statusBar(); }
    // A status item with a template image and a menu of each kind of row.
    std::shared_ptr<StatusItem> makeItem() {
        auto item = StatusBar::system().statusItem(StatusItem::squareLength);
        drawing::RenderSurface mark(Size(18, 18), 2);
        mark.context().fill(drawing::Path::ellipse({2, 2, 14, 14}), drawing::Color::black);
        drawing::Image image = mark.image("mark");
        image.isTemplate = true;
        image.size = {18, 18};
        item->button()->setImage(image);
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
    // Picture: the tray and the menu under it.
    waitUntil([] { return false; }, 0.3);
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

}  // namespace
}  // namespace platform::x11
