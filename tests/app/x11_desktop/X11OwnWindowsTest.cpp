// The program's own titled windows on a real X server with openbox: managed with their title,
// class, pid, icon and size hints as xprop reads them, focused by the window manager, typed
// into through the keyboard's layout (a layout switched meanwhile, a dead key), closed by the
// window manager's close as the window's delegate allows; a view that tracks the pointer hears it
// come and go; the settings window as the server shows it is build/snapshots/x11/titled-window.png.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdio>
#include <functional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Layouts.h"
#include "Platform/ui/NativeView.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Pasteboard.h"
#include "Platform/x11/X11TitledWindows.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

using platform::x11::testing::Client;
using platform::x11::testing::runXTool;

struct OwnWindowsBody {
    std::function<platform::ui::View(platform::ui::Context&)> make;
    platform::ui::View body(platform::ui::Context& ctx) const { return make(ctx); }
};

// Keeps the window open until told otherwise.
class OwnWindowsDelegate final : public platform::WindowDelegate {
public:
    bool allowClose = false;
    int asked = 0;
    bool windowShouldClose(platform::Window&) override {
        ++asked;
        return allowClose;
    }
};

// Counts the pointer coming over it and leaving it.
class OwnWindowsTracker final : public platform::ui::NativeView {
public:
    int entered = 0;
    int exited = 0;
    bool tracksPointer() const override { return true; }
    void mouseEntered() override { ++entered; }
    void mouseExited() override { ++exited; }
};

std::string ownWindowsHex(xcb_window_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

class X11OwnWindowsTest : public X11DesktopFixture {
protected:
    void SetUp() override {
        X11DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        client_ = Client::open(display());
        ASSERT_TRUE(client_);
    }
    void TearDown() override {
        // Back to the layout the other tests type with.
        if (client_) runXTool({"setxkbmap", "us"}, display());
        client_.reset();
        X11DesktopFixture::TearDown();
    }
    Client& client() { return *client_; }
    // xclip on the server's clipboard with `args`, while the program answers; what it printed.
    std::optional<std::string> xclip(std::vector<std::string> args) {
        args.insert(args.begin(), {"-display", display(), "-selection", "clipboard", "-t", "UTF8_STRING"});
        platform::testing::ChildProgram run("/usr/bin/xclip", home(),
                                            "xclip-" + std::to_string(++xclipRuns_), args);
        if (!waitUntil([&] { return run.ended(); }, kDeadline)) return std::nullopt;
        if (run.exitStatus() != 0) {
            ADD_FAILURE() << "xclip: " << run.err();
            return std::nullopt;
        }
        return run.out();
    }

    // The X window of `window` once the server shows it mapped.
    std::optional<xcb_window_t> shown(const platform::Window& window) {
        std::optional<xcb_window_t> found;
        waitUntil(
            [&] {
                auto id = x11().titledWindows().xWindow(window.windowNumber());
                if (!id) return false;
                for (const auto& w : client().mappedWindows())
                    if (w.id == *id) found = id;
                // Mapped inside the window manager's frame: a child of a top-level window.
                platform::x11::Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                    client().raw(), xcb_get_window_attributes(client().raw(), *id), nullptr));
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) found = id;
                return found.has_value();
            },
            kDeadline);
        return found;
    }
    std::string xprop(xcb_window_t id, const std::vector<std::string>& names) {
        std::vector<std::string> argv{"xprop", "-id", ownWindowsHex(id)};
        argv.insert(argv.end(), names.begin(), names.end());
        return runXTool(argv, display()).value_or("");
    }
    // Where the client area of `id` is on the root.
    std::optional<platform::Rect> rootOf(xcb_window_t id) {
        xcb_connection_t* raw = client().raw();
        platform::x11::Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(raw, xcb_get_geometry(raw, id), nullptr));
        platform::x11::Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            raw, xcb_translate_coordinates(raw, id, client().root(), 0, 0), nullptr));
        if (!geometry || !at) return std::nullopt;
        return platform::Rect(at->dst_x, at->dst_y, geometry->width, geometry->height);
    }
    void tap(std::uint32_t keysym) {
        client().key(keysym, true);
        client().key(keysym, false);
    }
    void tapAt(std::uint8_t xKeyCode) {
        client().keyAt(xKeyCode, true);
        client().keyAt(xKeyCode, false);
    }

private:
    std::unique_ptr<Client> client_;
    int xclipRuns_ = 0;
};

TEST_F(X11OwnWindowsTest, ATitledWindowIsManagedFocusedTypedIntoAndClosedAsItsDelegateAllows) {
    std::string typed;
    using namespace platform::ui;
    auto host = std::make_shared<HostingView>(View(OwnWindowsBody{[&typed](Context& ctx) {
        auto value = ctx.state<std::string>("text", "");
        typed = value.get();
        return TextField("Name", value.binding())
            .frame(480, 200);
    }}));
    platform::Window window({300, 400, 480, 200},
                            platform::StyleMask::titled | platform::StyleMask::closable,
                            platform::BackingStore::buffered, false);
    window.setTitle("Kestramond Name — Ω");
    window.setContentView(host);
    OwnWindowsDelegate delegate;
    window.setDelegate(&delegate);
    window.makeKeyAndOrderFront();
    runUntilIdle();

    const auto id = shown(window);
    ASSERT_TRUE(id) << "the window never showed";
    const std::string props =
        xprop(*id, {"WM_CLASS", "_NET_WM_NAME", "_NET_WM_PID", "WM_PROTOCOLS", "WM_NORMAL_HINTS",
                    "_NET_WM_WINDOW_TYPE", "_NET_WM_ICON"});
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"kestramond\", \"Kestramond\""), std::string::npos)
        << props;
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Kestramond Name — Ω\""), std::string::npos)
        << props;
    EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + std::to_string(::getpid())),
              std::string::npos)
        << props;
    EXPECT_NE(props.find("WM_DELETE_WINDOW, _NET_WM_PING"), std::string::npos) << props;
    EXPECT_NE(props.find("program specified minimum size: 480 by 200"), std::string::npos) << props;
    EXPECT_NE(props.find("program specified maximum size: 480 by 200"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << props;
    EXPECT_NE(props.find("Icon (48 x 48)"), std::string::npos) << props;

    // Where the program put it, the window manager's frame around it; the server's focus.
    EXPECT_TRUE(waitUntil([&] { return rootOf(*id) == platform::Rect(300, 1080 - 400 - 200, 480, 200); },
                          kDeadline))
        << "the client area stays where the frame says";
    EXPECT_TRUE(waitUntil(
        [&] {
            auto active = runXTool({"xprop", "-root", "_NET_ACTIVE_WINDOW"}, display());
            return active && active->find(ownWindowsHex(*id)) != std::string::npos &&
                   window.isKeyWindow();
        },
        kDeadline))
        << "the window manager focuses it and it is the key window";

    // A click in the field, then keys: US letters, a layout switched to German (the key in the
    // place of Y types z there) and its dead acute before e.
    const auto at = rootOf(*id);
    ASSERT_TRUE(at);
    client().moveTo(static_cast<int>(at->midX()), static_cast<int>(at->midY()));
    client().button(1, true);
    client().button(1, false);
    // The window manager holds a click for its own use first: typing starts once the field
    // took it, as the user sees its caret.
    platform::testing::Probe probe(*host);
    EXPECT_TRUE(waitUntil(
        [&] {
            return probe.find(platform::testing::control(ControlInfo::Kind::textField))
                .isFocused();
        },
        kDeadline))
        << "the click focuses the field";
    tap(XKB_KEY_a);
    tap(XKB_KEY_b);
    EXPECT_TRUE(waitUntil([&] { return typed == "ab"; }, kDeadline)) << typed;
    ASSERT_TRUE(runXTool({"setxkbmap", "de"}, display()));
    tapAt(29);  // the key of Y on a US keyboard
    tapAt(21);  // dead acute, right of ß
    tapAt(26);  // e
    EXPECT_TRUE(waitUntil([&] { return typed == "abz\xC3\xA9"; }, kDeadline)) << typed;

    // The editing shortcuts with Control: all, copy (another program reads the clipboard),
    // paste what another program copied, undo and redo.
    ASSERT_TRUE(runXTool({"setxkbmap", "us"}, display()));
    auto control = [&](std::uint32_t keysym, bool shift = false) {
        client().key(XKB_KEY_Control_L, true);
        if (shift) client().key(XKB_KEY_Shift_L, true);
        tap(keysym);
        if (shift) client().key(XKB_KEY_Shift_L, false);
        client().key(XKB_KEY_Control_L, false);
    };
    control(XKB_KEY_a);
    control(XKB_KEY_c);
    EXPECT_TRUE(waitUntil([&] { return x11().pasteboard().owns(); }, kDeadline));
    EXPECT_EQ(xclip({"-o"}), "abz\xC3\xA9") << "xclip reads what was copied";
    const auto copied = home() / "clipboard-in.txt";
    ASSERT_TRUE(platform::Files::write(copied, "pasted words").ok());
    ASSERT_TRUE(xclip({"-i", copied.string()}));
    control(XKB_KEY_a);
    control(XKB_KEY_v);
    EXPECT_TRUE(waitUntil([&] { return typed == "pasted words"; }, kDeadline)) << typed;
    control(XKB_KEY_Left);
    tap(XKB_KEY_x);
    EXPECT_TRUE(waitUntil([&] { return typed == "pasted xwords"; }, kDeadline))
        << "Control+Left goes back a word: " << typed;
    control(XKB_KEY_z);
    control(XKB_KEY_z);
    EXPECT_TRUE(waitUntil([&] { return typed == "abz\xC3\xA9"; }, kDeadline)) << typed;
    control(XKB_KEY_z, true);
    EXPECT_TRUE(waitUntil([&] { return typed == "pasted words"; }, kDeadline))
        << "Control+Shift+Z redoes: " << typed;

    // The window manager's close asks the delegate: kept open, then closed.
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-c", ownWindowsHex(*id)}, display()));
    EXPECT_TRUE(waitUntil([&] { return delegate.asked == 1; }, kDeadline));
    EXPECT_TRUE(window.isVisible());
    delegate.allowClose = true;
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-c", ownWindowsHex(*id)}, display()));
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, kDeadline));
    EXPECT_TRUE(waitUntil(
        [&] {
            platform::x11::Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                client().raw(), xcb_get_window_attributes(client().raw(), *id), nullptr));
            return attributes && attributes->map_state != XCB_MAP_STATE_VIEWABLE;
        },
        kDeadline))
        << "closed, it leaves the screen";
}

TEST_F(X11OwnWindowsTest, TheSettingsWindowShowsFramedAndTheWindowManagersMovesBecomeItsFrame) {
    ConfigManager& store = ConfigManager::shared();
    platform::Files::createDirectories(store.configDir());
    ASSERT_TRUE(platform::Files::write(store.configFile(), RadialConfig{}.encode()).ok());
    store.load();
    auto& settings = SettingsWindowController::shared();
    settings.show();
    runUntilIdle();
    ASSERT_TRUE(settings.window());
    platform::Window& window = *settings.window();
    const auto id = shown(window);
    ASSERT_TRUE(id);
    EXPECT_NE(xprop(*id, {"_NET_WM_NAME"}).find(SettingsWindowController::kTitle),
              std::string::npos);
    // A few frames, then what the server shows in the client area.
    for (int i = 0; i < 20; ++i) waitUntil([] { return false; }, 0.05);
    const auto at = rootOf(*id);
    ASSERT_TRUE(at);
    // With the window manager's frame: its extents are left, right, top, bottom.
    platform::Rect framed = *at;
    const std::string extents = xprop(*id, {"_NET_FRAME_EXTENTS"});
    int left = 0, right = 0, top = 0, bottom = 0;
    if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                    &right, &top, &bottom) == 4)
        framed = platform::Rect(at->minX() - left, at->minY() - top, at->width() + left + right,
                                at->height() + top + bottom);
    EXPECT_GT(top, 0) << "the window manager gives it a title bar: " << extents;
    const auto picture = platform::x11::testing::crop(client().capture(), framed);
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(picture, 1, "titled window")
                    .writePng(platform::testing::snapshotPath("titled-window", "x11")));

    // A move by the window manager is the window's new frame.
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-r", ownWindowsHex(*id), "-e", "0,40,60,-1,-1"},
                         display()));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto now = rootOf(*id);
            return now && now->origin != at->origin &&
                   x11().titledWindows().xWindow(window.windowNumber()) &&
                   window.frame().minX() == now->minX() &&
                   window.frame().maxY() == 1080 - now->minY();
        },
        kDeadline))
        << "the frame follows the move";
    window.close();
    runUntilIdle();
}

// This test verifies pointer tracking in a titled window: the view that tracks the pointer hears
// it come over the window and leave it, once each.
TEST_F(X11OwnWindowsTest, AViewThatTracksThePointerHearsItComeAndGo) {
    auto tracker = std::make_shared<OwnWindowsTracker>();
    platform::Window window({300, 400, 300, 200}, platform::StyleMask::titled,
                            platform::BackingStore::buffered, false);
    window.setContentView(tracker);
    window.makeKeyAndOrderFront();
    runUntilIdle();
    const auto id = shown(window);
    ASSERT_TRUE(id);
    const auto at = rootOf(*id);
    ASSERT_TRUE(at);
    client().moveTo(static_cast<int>(at->midX()), static_cast<int>(at->midY()));
    EXPECT_TRUE(waitUntil([&] { return tracker->entered == 1; }, kDeadline));
    client().moveTo(static_cast<int>(at->midX()) + 5, static_cast<int>(at->midY()));
    client().moveTo(static_cast<int>(at->maxX()) + 200, static_cast<int>(at->maxY()) + 100);
    EXPECT_TRUE(waitUntil([&] { return tracker->exited == 1; }, kDeadline));
    EXPECT_EQ(tracker->entered, 1);
    window.close();
    runUntilIdle();
}

}  // namespace
}  // namespace kestramond
