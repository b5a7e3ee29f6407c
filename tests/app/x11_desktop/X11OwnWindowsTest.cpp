// The program's own titled windows on a real X server with openbox: managed with their title,
// class, pid, icon and size hints as xprop reads them, focused by the window manager, typed
// into through the keyboard's layout (a layout switched meanwhile, a dead key, a Compose key's
// sequences), closed by the window manager's close as the window's delegate allows; the settings
// window as the server shows it is build/snapshots/x11/titled-window.png. Alerts are modal
// dialogs over their parent, answered by Return, Escape and their buttons
// (build/snapshots/x11/alert.png). Text selected in a field is the PRIMARY selection, the middle
// button pastes it; the wheel scrolls, the sideways wheel across. Files dropped from a test XDND
// source arrive as file URLs, from the source that entered only, a browser's link as its address. A
// view that tracks the pointer hears it come and go. A window manager that restarts frames the
// windows again. The pill editor over the open ring, which holds keyboard and pointer, takes the
// editing keys xdotool types into its fields. An idle window is drawn no more while other work
// turns the run loop (what it shows once typed into is build/snapshots/x11/idle-field-typed.png);
// one drawn turn after turn with no input is told to the restless hook once. An iconified window
// draws nothing until it shows again, with what changed meanwhile
// (build/snapshots/x11/iconified-count-shown-again.png). A plain text field (the bug report's)
// takes its caret where the click and the arrows put it and shows it on screen
// (build/snapshots/x11/plain-field-caret.png).
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/windows/SystemPanel.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Files.h"
#include "Platform/input/EventTaps.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Layouts.h"
#include "Platform/ui/NativeView.h"
#include "Platform/x11/X11Alerts.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Drops.h"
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

std::string ownWindowsHex(xcb_window_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// A program dragging files, as a file manager does: its own window owns the drag's selection,
// it tells the target where the drag is and drops, answers the target's request for the list and
// hears its status and end.
class OwnWindowsDragSource {
public:
    OwnWindowsDragSource(const std::string& display, std::string uriList)
        : list_(std::move(uriList)) {
        c_ = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = make(screen);
        other_ = make(screen);
        xcb_set_selection_owner(c_, window_, atom("XdndSelection"), XCB_CURRENT_TIME);
        sync();
    }
    ~OwnWindowsDragSource() { xcb_disconnect(c_); }
    OwnWindowsDragSource(const OwnWindowsDragSource&) = delete;
    OwnWindowsDragSource& operator=(const OwnWindowsDragSource&) = delete;

    // More than three types go through XdndTypeList.
    void enter(xcb_window_t target, const std::vector<std::string>& types) {
        std::vector<xcb_atom_t> atoms;
        for (const auto& t : types) atoms.push_back(atom(t));
        std::uint32_t data[5] = {window_, 5u << 24, 0, 0, 0};
        if (atoms.size() > 3) {
            data[1] |= 1;
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("XdndTypeList"),
                                XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()),
                                atoms.data());
        } else {
            for (std::size_t i = 0; i < atoms.size(); ++i) data[2 + i] = atoms[i];
        }
        send(target, "XdndEnter", data);
    }
    void position(xcb_window_t target, int x, int y) {
        const std::uint32_t data[5] = {window_, 0, static_cast<std::uint32_t>(x << 16 | y),
                                       XCB_CURRENT_TIME, atom("XdndActionCopy")};
        send(target, "XdndPosition", data);
    }
    // `as`: another window of the same program pretending to be the source.
    void drop(xcb_window_t target, bool spoofed = false) {
        const std::uint32_t data[5] = {spoofed ? other_ : window_, 0, XCB_CURRENT_TIME, 0, 0};
        send(target, "XdndDrop", data);
    }
    // Answers what came; the last status (accepted or not) and whether the drop finished, and how.
    void pump() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST) {
                const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(event);
                ++requests;
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, r->requestor, r->property,
                                    r->target, 8, static_cast<std::uint32_t>(list_.size()),
                                    list_.data());
                xcb_selection_notify_event_t done{};
                done.response_type = XCB_SELECTION_NOTIFY;
                done.requestor = r->requestor;
                done.selection = r->selection;
                done.target = r->target;
                done.property = r->property;
                done.time = r->time;
                xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&done));
                xcb_flush(c_);
            } else if (type == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (m->type == atom("XdndStatus")) {
                    accepted = (m->data.data32[1] & 1) != 0;
                    ++statuses;
                }
                if (m->type == atom("XdndFinished")) finished = (m->data.data32[1] & 1) ? 1 : 0;
            }
            std::free(event);
        }
    }
    std::optional<bool> accepted;
    std::optional<int> finished;  // 1 accepted, 0 refused
    int requests = 0;
    int statuses = 0;

private:
    xcb_window_t make(xcb_screen_t* screen) {
        const xcb_window_t id = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
        return id;
    }
    xcb_atom_t atom(const std::string& name) {
        platform::x11::Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    void send(xcb_window_t target, const std::string& type, const std::uint32_t (&data)[5]) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = atom(type);
        std::memcpy(message.data.data32, data, sizeof data);
        xcb_send_event(c_, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0, other_ = 0;
    std::string list_;
};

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
    std::optional<std::string> xclip(std::vector<std::string> args,
                                     const std::string& selection = "clipboard") {
        args.insert(args.begin(), {"-display", display(), "-selection", selection, "-t", "UTF8_STRING"});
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
    struct Titled {
        std::unique_ptr<platform::Window> window;
        xcb_window_t id = 0;  // 0: it never showed or took the focus
        platform::Rect root;  // its client area
    };
    // `host` in a titled window at `frame`, made key, once the window manager shows and focuses it.
    Titled showTitled(const platform::Rect& frame, const std::string& title,
                      std::shared_ptr<platform::ui::HostingView> host) {
        Titled made;
        made.window = std::make_unique<platform::Window>(
            frame, platform::StyleMask::titled | platform::StyleMask::closable,
            platform::BackingStore::buffered, false);
        made.window->setTitle(title);
        made.window->setContentView(std::move(host));
        made.window->makeKeyAndOrderFront();
        const auto id = shown(*made.window);
        const auto root = id ? client().rootFrame(*id) : std::nullopt;
        if (id && root && waitUntil([&] { return made.window->isKeyWindow(); }, kDeadline)) {
            made.id = *id;
            made.root = *root;
        }
        return made;
    }
    // A view of one text field, 360×120, its text in `typed`.
    std::shared_ptr<platform::ui::HostingView> oneFieldHost(std::string& typed) {
        using namespace platform::ui;
        return std::make_shared<HostingView>(View(OwnWindowsBody{[&typed](Context& ctx) {
            auto value = ctx.state<std::string>("text", "");
            typed = value.get();
            return TextField("Name", value.binding()).frame(360, 120);
        }}));
    }
    // `host` in a titled window at 300, 400 (360×120), shown and focused as `showTitled` does, once
    // its first frame is copied in (its id 0 if it never was).
    Titled showDrawn(const std::string& title, std::shared_ptr<platform::ui::HostingView> host) {
        Titled made = showTitled({300, 400, 360, 120}, title, std::move(host));
        if (made.id && !waitUntil([&] { return x11().titledWindows().copies() > 0; }, kDeadline))
            made.id = 0;
        return made;
    }
    // A click in the middle of `made`; whether the text field in `host` takes the focus.
    bool clickToFocus(const Titled& made, platform::ui::HostingView& host) {
        client().moveTo(static_cast<int>(made.root.midX()), static_cast<int>(made.root.midY()));
        client().button(1, true);
        client().button(1, false);
        platform::testing::Probe probe(host);
        return waitUntil(
            [&] {
                return probe.find(platform::testing::control(platform::ui::ControlInfo::Kind::textField))
                    .isFocused();
            },
            kDeadline);
    }
    void tapAt(std::uint8_t xKeyCode) {
        client().keyAt(xKeyCode, true);
        client().keyAt(xKeyCode, false);
    }

private:
    std::unique_ptr<Client> client_;
    int xclipRuns_ = 0;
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
    EXPECT_TRUE(waitUntil([&] { return client().rootFrame(*id) == platform::Rect(300, 1080 - 400 - 200, 480, 200); },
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
    const auto at = client().rootFrame(*id);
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
    client().tap(XKB_KEY_a);
    client().tap(XKB_KEY_b);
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
        client().tap(keysym);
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
    // xclip's parent can end before its background child has taken the clipboard.
    ASSERT_TRUE(waitUntil([&] { return !x11().pasteboard().owns(); }, kDeadline))
        << "xclip takes the clipboard";
    control(XKB_KEY_a);
    control(XKB_KEY_v);
    EXPECT_TRUE(waitUntil([&] { return typed == "pasted words"; }, kDeadline)) << typed;
    control(XKB_KEY_Left);
    client().tap(XKB_KEY_x);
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
    // What the server shows in the client area, once the window's frames are in.
    const auto at = client().rootFrame(*id);
    ASSERT_TRUE(at);
    EXPECT_TRUE(waitUntil(
        [&] {
            if (x11().titledWindows().copies() == 0) return false;
            const auto shot = client().capture(*at);
            for (std::uint32_t p : shot.pixels)
                if ((p & 0xFFFFFF) != (shot.pixels.front() & 0xFFFFFF)) return true;
            return false;
        },
        kDeadline))
        << "the settings window draws";
    // With the window manager's frame: its extents are left, right, top, bottom.
    platform::Rect framed = *at;
    const std::string extents = xprop(*id, {"_NET_FRAME_EXTENTS"});
    int left = 0, right = 0, top = 0, bottom = 0;
    if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                    &right, &top, &bottom) == 4)
        framed = platform::Rect(at->minX() - left, at->minY() - top, at->width() + left + right,
                                at->height() + top + bottom);
    EXPECT_GT(top, 0) << "the window manager gives it a title bar: " << extents;
    const auto picture = client().capture(framed);
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(picture, 1, "titled window")
                    .writePng(platform::testing::snapshotPath("titled-window", "x11")));

    // A move by the window manager is the window's new frame.
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-r", ownWindowsHex(*id), "-e", "0,40,60,-1,-1"},
                         display()));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto now = client().rootFrame(*id);
            return now && now->origin != at->origin &&
                   x11().titledWindows().xWindow(window.windowNumber()) &&
                   window.frame().minX() == now->minX() &&
                   window.frame().maxY() == 1080 - now->minY();
        },
        kDeadline))
        << "the frame follows the move";

    // Made smaller than its content by the window manager (with a move, to know when the ask
    // was taken), it stays as large as the content asks: the sidebar and the right-hand
    // controls were cut off.
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-r", ownWindowsHex(*id), "-e", "0,80,90,700,500"},
                         display()));
    std::optional<platform::Rect> shrunk;
    EXPECT_TRUE(waitUntil(
        [&] {
            shrunk = client().rootFrame(*id);
            return shrunk && shrunk->minX() == 80 && window.frame().minX() == 80;
        },
        kDeadline))
        << "the window manager never moved the window";
    ASSERT_TRUE(shrunk);
    EXPECT_GE(shrunk->width(), SettingsWindowController::kContentWidth);
    EXPECT_GE(shrunk->height(), SettingsWindowController::kContentHeight);
    EXPECT_GE(window.frame().width(), SettingsWindowController::kContentWidth);

    // Minimised by the window manager, it stays ordered in but is known to show nothing; made
    // active again, it shows.
    ASSERT_TRUE(runXTool({"xdotool", "windowminimize", std::to_string(*id)}, display()));
    EXPECT_TRUE(waitUntil([&] { return window.isMiniaturized(); }, kDeadline)) << "minimised";
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.occlusionStateVisible());
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-a", ownWindowsHex(*id)}, display()));
    EXPECT_TRUE(waitUntil([&] { return !window.isMiniaturized(); }, kDeadline)) << "brought back";
    window.close();
    runUntilIdle();
}

TEST_F(X11OwnWindowsTest, AnAlertIsAModalDialogOverItsParentThatReturnAndEscapeAnswer) {
    using namespace platform::ui;
    int parentClicks = 0;
    auto host = std::make_shared<HostingView>(View(OwnWindowsBody{[&parentClicks](Context&) {
        return Button("Count", [&parentClicks] { ++parentClicks; }).frame(640, 420);
    }}));
    const Titled shownParent = showTitled({200, 300, 640, 420}, "Parent", host);
    ASSERT_TRUE(shownParent.id);
    platform::Window& parent = *shownParent.window;
    const auto parentId = std::optional<xcb_window_t>(shownParent.id);
    const auto parentRoot = std::optional<platform::Rect>(shownParent.root);

    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        std::uint32_t key;
        platform::ModalResponse answer;
        bool sheet = false;
    };
    const Case cases[] = {
        {"Return answers the first button", {"Delete", "Cancel"}, XKB_KEY_Return,
         platform::ModalResponses::alertFirstButton},
        {"Escape answers Cancel", {"Delete", "Cancel"}, XKB_KEY_Escape,
         platform::ModalResponses::alertSecondButton},
        {"without Cancel, Escape answers the last", {"Replace", "Keep Both", "Skip"},
         XKB_KEY_Escape, platform::ModalResponses::alertThirdButton},
        {"a sheet with a field takes the typed text", {"Rename", "Cancel"}, XKB_KEY_Return,
         platform::ModalResponses::alertFirstButton, true},
    };
    // The program's icon, larger than the dialog draws it, in a colour nothing else has.
    auto& app = platform::Application::shared();
    const platform::drawing::Image iconBefore = app.applicationIconImage();
    constexpr std::uint32_t kIconColour = 0xFF00FF;
    platform::drawing::Bitmap bigIcon(256, 256);
    std::fill(bigIcon.pixels.begin(), bigIcon.pixels.end(), 0xFF000000 | kIconColour);
    app.setApplicationIconImage(platform::drawing::Image::fromBitmap(bigIcon, 1, "icon"));
    struct IconBack {
        platform::drawing::Image image;
        ~IconBack() { platform::Application::shared().setApplicationIconImage(image); }
    } iconBack{iconBefore};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitUntil([&] { return parent.isKeyWindow(); }, kDeadline))
            << "the parent is the key window again";
        platform::Alert alert;
        alert.messageText = "Delete \u201CGreetings\u201D?";
        alert.informativeText = "The pill and what it holds go away. This cannot be undone.";
        for (const auto& title : c.buttons) alert.addButton(title);
        if (c.sheet) alert.accessoryTextField = platform::Alert::AccessoryTextField{{240, 22}, "Name", ""};
        std::optional<platform::ModalResponse> got;
        // Runs in the dialog's own loop, as the user would meet it.
        auto user = [&] {
            const auto id = shown(alert.window());
            EXPECT_TRUE(id) << "the dialog shows";
            EXPECT_EQ(x11().alerts().running(), &alert);
            // The server's focus too: the keys below go where it is, and the window manager may
            // still be handing it back to the parent after the previous dialog closed.
            const bool key = waitUntil(
                [&] { return alert.window().isKeyWindow() && id && client().inputFocus() == *id; }, kDeadline);
            EXPECT_TRUE(key) << "the dialog is the key window";
            if (id && key) {
                const auto at = client().rootFrame(*id);
                ASSERT_TRUE(at);
                EXPECT_NEAR(at->midX(), parentRoot->midX(), 1) << "centred over its parent";
                EXPECT_GT(at->minY(), parentRoot->minY()) << "below its parent's top";
                EXPECT_LT(at->minY(), parentRoot->minY() + 60);
                if (first) {
                    const std::string props =
                        xprop(*id, {"_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR", "_NET_WM_STATE"});
                    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << props;
                    EXPECT_NE(props.find("window id # " + ownWindowsHex(*parentId)), std::string::npos)
                        << props;
                    EXPECT_NE(props.find("_NET_WM_STATE_MODAL"), std::string::npos) << props;
                    // Once drawn (the default button in the accent colour), the parent and its dialog.
                    EXPECT_TRUE(waitUntil(
                        [&] {
                            const auto picture = client().capture(*at);
                            for (int y = picture.height / 2; y < picture.height; ++y)
                                for (int x = picture.width / 2; x < picture.width; ++x) {
                                    const std::uint32_t p = picture.at(x, y);
                                    if ((p & 0xFF) > ((p >> 16) & 0xFF) + 80) return true;
                                }
                            return false;
                        },
                        kDeadline));
                    // The icon drawn at its own 48 points, not at the picture's size.
                    const auto face = platform::x11::testing::crop(client().capture(), *at);
                    const auto iconPixels = static_cast<int>(std::count_if(
                        face.pixels.begin(), face.pixels.end(),
                        [&](std::uint32_t p) { return (p & 0xFFFFFF) == kIconColour; }));
                    EXPECT_GT(iconPixels, 40 * 40) << "the dialog shows the program's icon";
                    EXPECT_LE(iconPixels, 48 * 48) << "the icon overflows its place";
                    const auto picture = platform::x11::testing::crop(
                        client().capture(), platform::Rect(parentRoot->minX() - 20, parentRoot->minY() - 40,
                                                           parentRoot->width() + 40, parentRoot->height() + 60));
                    EXPECT_TRUE(platform::drawing::Image::fromBitmap(picture, 1, "alert")
                                    .writePng(platform::testing::snapshotPath("alert", "x11")));
                    // Modal: a click on the parent does nothing.
                    client().moveTo(static_cast<int>(parentRoot->midX()), static_cast<int>(parentRoot->maxY() - 30));
                    client().button(1, true);
                    client().button(1, false);
                    EXPECT_TRUE(waitUntil([&] { return alert.window().isKeyWindow(); }, kDeadline))
                        << "the dialog keeps the focus";
                }
                if (c.sheet)
                    for (std::uint32_t k : {XKB_KEY_a, XKB_KEY_b, XKB_KEY_c}) client().tap(k);
                client().tap(c.key);
            }
            // Whatever went wrong above, the dialog ends.
            if (!waitUntil([&] { return x11().alerts().answered(); }, kDeadline)) {
                ADD_FAILURE() << "the dialog was not answered";
                alert.window().performClose();
            }
        };
        platform::MainQueue::async([&] {
            platform::MainQueue::async(user);
            if (c.sheet)
                alert.beginSheetModal(parent, [&got](platform::ModalResponse r) { got = r; });
            else
                got = alert.runModal();
        });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, kDeadline));
        EXPECT_EQ(*got, c.answer);
        EXPECT_FALSE(alert.window().isVisible()) << "answered, it goes";
        if (c.sheet) {
            EXPECT_EQ(alert.accessoryTextField->text, "abc");
        }
        first = false;
    }
    EXPECT_EQ(parentClicks, 0) << "the parent took no click while the dialog was up";
    // And takes them again after.
    client().moveTo(static_cast<int>(parentRoot->midX()), static_cast<int>(parentRoot->midY()));
    client().button(1, true);
    client().button(1, false);
    EXPECT_TRUE(waitUntil([&] { return parentClicks == 1; }, kDeadline));
    parent.close();
    runUntilIdle();
}

TEST_F(X11OwnWindowsTest, SelectedTextIsThePrimarySelectionTheMiddleButtonPastesItAndTheWheelScrolls) {
    using namespace platform::ui;
    std::string first = "selected words", second;
    double scrolled = 0;
    auto host = std::make_shared<HostingView>(View(OwnWindowsBody{[&](Context&) {
        ScrollOptions options;
        options.onGeometryChange = [&scrolled](platform::Point offset, platform::Size) {
            scrolled = offset.y;
        };
        return VStack({TextField("First", Binding<std::string>([&] { return first; },
                                                               [&](std::string t) { first = std::move(t); })),
                       TextField("Second", Binding<std::string>([&] { return second; },
                                                                [&](std::string t) { second = std::move(t); })),
                       ScrollView(VStack({ForEach(60, [](int i) { return Text("Row " + std::to_string(i)).frame(400, 20); })}, 0),
                                  Axis::vertical, true, options)
                           .frame(440, 200)},
                      8)
            .padding(20)
            .frame(480, 360);
    }}));
    const Titled fieldsWindow = showTitled({300, 300, 480, 360}, "Fields", host);
    ASSERT_TRUE(fieldsWindow.id);
    platform::Window& window = *fieldsWindow.window;
    const auto at = std::optional<platform::Rect>(fieldsWindow.root);
    platform::testing::Probe probe(*host);
    auto onRoot = [&](const platform::Rect& local) {
        return platform::Point(at->minX() + local.midX(), at->minY() + local.midY());
    };
    const auto fields = probe.findAll(platform::testing::control(ControlInfo::Kind::textField));
    ASSERT_EQ(fields.size(), 2u);
    const auto firstAt = onRoot(fields[0].frame()), secondAt = onRoot(fields[1].frame());
    auto click = [&](platform::Point p, int button) {
        client().moveTo(static_cast<int>(p.x), static_cast<int>(p.y));
        client().button(button, true);
        client().button(button, false);
    };

    // Selected with Control+A in the first field: another program reads it as PRIMARY, while the
    // clipboard keeps what it had.
    click(firstAt, 1);
    ASSERT_TRUE(waitUntil([&] { return probe.findAll(platform::testing::control(ControlInfo::Kind::textField))[0].isFocused(); },
                          kDeadline));
    client().key(XKB_KEY_Control_L, true);
    client().tap(XKB_KEY_a);
    client().key(XKB_KEY_Control_L, false);
    EXPECT_TRUE(waitUntil([&] { return x11().primary().owns(); }, kDeadline));
    EXPECT_EQ(xclip({"-o"}, "primary"), "selected words");
    EXPECT_FALSE(x11().pasteboard().owns()) << "selecting copies nothing to the clipboard";

    // What another program selected, pasted by the middle button into the empty field.
    const auto selected = home() / "primary-in.txt";
    ASSERT_TRUE(platform::Files::write(selected, "from elsewhere").ok());
    ASSERT_TRUE(xclip({"-i", selected.string()}, "primary"));
    EXPECT_TRUE(waitUntil([&] { return !x11().primary().owns(); }, kDeadline));
    click(secondAt, 2);
    EXPECT_TRUE(waitUntil([&] { return second == "from elsewhere"; }, kDeadline)) << second;
    EXPECT_EQ(first, "selected words");

    // Three notches down, one up: the list moves 80 points.
    const auto list = onRoot(platform::Rect(20, 120, 440, 200));
    client().moveTo(static_cast<int>(list.x), static_cast<int>(list.y));
    for (int button : {5, 5, 5, 4}) {
        client().button(button, true);
        client().button(button, false);
    }
    EXPECT_TRUE(waitUntil([&] { return scrolled == 80; }, kDeadline)) << scrolled;
    window.close();
    runUntilIdle();
}

TEST_F(X11OwnWindowsTest, TheSidewaysWheelScrollsAListAcross) {
    using namespace platform::ui;
    double across = 0;
    auto host = std::make_shared<HostingView>(View(OwnWindowsBody{[&](Context&) {
        ScrollOptions options;
        options.onGeometryChange = [&across](platform::Point offset, platform::Size) {
            across = offset.x;
        };
        return ScrollView(
                   HStack(
                       {ForEach(40, [](int i) { return Text(std::to_string(i)).frame(40, 40); })},
                       0),
                   Axis::horizontal, true, options)
            .frame(400, 60)
            .padding(20)
            .frame(440, 100);
    }}));
    const Titled listWindow = showTitled({300, 300, 440, 100}, "Across", host);
    ASSERT_TRUE(listWindow.id);
    client().moveTo(static_cast<int>(listWindow.root.midX()),
                    static_cast<int>(listWindow.root.midY()));
    // Three notches right, one left: the list moves 80 points along.
    for (int button : {7, 7, 7, 6}) {
        client().button(button, true);
        client().button(button, false);
    }
    EXPECT_TRUE(waitUntil([&] { return across == 80; }, kDeadline)) << across;
    listWindow.window->close();
    runUntilIdle();
}

TEST_F(X11OwnWindowsTest, AComposeKeySequenceTypesTheCharacterItNames) {
    using namespace platform::ui;
    std::string typed;
    auto host = oneFieldHost(typed);
    Titled composed = showTitled({300, 300, 360, 120}, "Composed", host);
    ASSERT_TRUE(composed.id);
    ASSERT_TRUE(clickToFocus(composed, *host));
    // The right Alt key as the Compose key, as a user sets it.
    ASSERT_TRUE(runXTool({"setxkbmap", "-layout", "us", "-option", "", "-option", "compose:ralt"},
                         display()));
    struct Case {
        std::vector<std::uint32_t> keys;  // after the Compose key
        const char* gives;
    };
    std::string want;
    for (const Case& c :
         {Case{{XKB_KEY_o, XKB_KEY_e}, "\xC5\x93"},                                 // œ
          Case{{XKB_KEY_apostrophe, XKB_KEY_e}, "\xC3\xA9"},                        // é
          Case{{XKB_KEY_minus, XKB_KEY_minus, XKB_KEY_period}, "\xE2\x80\x93"}}) {  // –
        tapAt(108);  // the right Alt key's place
        for (std::uint32_t keysym : c.keys) client().tap(keysym);
        want += c.gives;
        EXPECT_TRUE(waitUntil([&] { return typed == want; }, kDeadline)) << typed;
    }
    client().tap(XKB_KEY_x);
    EXPECT_TRUE(waitUntil([&] { return typed == want + "x"; }, kDeadline)) << "plain keys after";
    EXPECT_TRUE(runXTool({"setxkbmap", "-layout", "us", "-option", ""}, display()));
    composed.window->close();
    runUntilIdle();
}

TEST_F(X11OwnWindowsTest, AWindowManagerThatRestartsManagesTheWindowsAgain) {
    using namespace platform::ui;
    std::string typed;
    auto host = oneFieldHost(typed);
    Titled restarted = showTitled({300, 300, 360, 120}, "Restarted", host);
    ASSERT_TRUE(restarted.id);
    const xcb_window_t id = restarted.id;
    auto parentOf = [&]() -> xcb_window_t {
        platform::x11::Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(client().raw(), xcb_query_tree(client().raw(), id), nullptr));
        return tree ? tree->parent : 0;
    };
    ASSERT_NE(parentOf(), client().root()) << "framed by the window manager";

    std::string why;
    ASSERT_TRUE(restartWindowManager(why)) << why;
    // Framed again, by the new manager, and still the program's window.
    ASSERT_TRUE(
        waitUntil([&] { return parentOf() != client().root() && parentOf() != 0; }, kDeadline));
    EXPECT_NE(xprop(id, {"_NET_FRAME_EXTENTS"}).find("="), std::string::npos);
    EXPECT_NE(xprop(id, {"_NET_WM_NAME"}).find("\"Restarted\""), std::string::npos);
    EXPECT_TRUE(restarted.window->isVisible());

    // It still takes the focus and keys, and the new manager's close still asks the window.
    const auto at = client().rootFrame(id);
    ASSERT_TRUE(at);
    client().moveTo(static_cast<int>(at->midX()), static_cast<int>(at->midY()));
    // Typing starts once the field took the click, as the user sees its caret; a click the new
    // manager's frame took before it passed clicks on is given again, as a user would.
    platform::testing::Probe probe(*host);
    const auto fieldFocused = [&] {
        return restarted.window->isKeyWindow() &&
               probe.find(platform::testing::control(ControlInfo::Kind::textField)).isFocused();
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            client().button(1, true);
            client().button(1, false);
            return waitUntil(fieldFocused, 3);
        },
        kDeadline));
    for (std::uint32_t keysym : {XKB_KEY_o, XKB_KEY_k}) client().tap(keysym);
    EXPECT_TRUE(waitUntil([&] { return typed == "ok"; }, kDeadline)) << typed;
    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-c", ownWindowsHex(id)}, display()));
    EXPECT_TRUE(waitUntil([&] { return !restarted.window->isVisible(); }, kDeadline));
    runUntilIdle();
}

TEST(X11DropsTest, OnlyThisMachinesWellFormedFileURIsBecomeFiles) {
    const std::string list =
        "file:///tmp/one.txt\r\n"
        "# a comment\r\n"
        "file:///tmp/with%20space.txt\n"
        "https://example.com/page\r\n"
        "file://localhost/home/u/two\r\n"
        "file://thishost/home/u/three\r\n"
        "file://elsewhere/etc/passwd\r\n"
        "file://relative/\r\n"
        "file:///bad%2\r\n"
        "file:///nul%00byte\r\n"
        "file:\r\n";
    std::vector<std::string> paths;
    for (const auto& item : platform::x11::X11Drops::fileURLs(list, "thishost")) {
        EXPECT_EQ(item.kind, platform::ui::DropItem::Kind::fileURL);
        paths.push_back(item.path());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/one.txt", "/tmp/with space.txt", "/home/u/two",
                                               "/home/u/three"}));
}

TEST_F(X11OwnWindowsTest, FilesDroppedFromAnotherProgramArriveAsFileURLsFromTheSourceThatEntered) {
    using namespace platform::ui;
    std::vector<std::string> dropped;
    int drops = 0;
    bool targeted = false;
    auto host = std::make_shared<HostingView>(View(OwnWindowsBody{[&](Context&) {
        return ColorView(Color::white(0.9))
            .frame(400, 300)
            .onDrop({DropItem::Kind::fileURL},
                    Binding<bool>([&] { return targeted; }, [&](bool on) { targeted = on; }),
                    [&](const std::vector<DropItem>& items, platform::Point) {
                        ++drops;
                        dropped.clear();
                        for (const auto& item : items) dropped.push_back(item.path());
                        return true;
                    });
    }}));
    const Titled dropsWindow = showTitled({500, 300, 400, 300}, "Drops", host);
    ASSERT_TRUE(dropsWindow.id);
    platform::Window& window = *dropsWindow.window;
    const auto id = std::optional<xcb_window_t>(dropsWindow.id);
    const auto at = std::optional<platform::Rect>(dropsWindow.root);
    xcb_connection_t* raw = client().raw();
    platform::x11::Reply<xcb_intern_atom_reply_t> awareAtom(
        xcb_intern_atom_reply(raw, xcb_intern_atom(raw, 0, 9, "XdndAware"), nullptr));
    ASSERT_TRUE(awareAtom);
    platform::x11::Reply<xcb_get_property_reply_t> aware(xcb_get_property_reply(
        raw, xcb_get_property(raw, 0, *id, awareAtom->atom, XCB_ATOM_ATOM, 0, 1), nullptr));
    ASSERT_TRUE(aware && xcb_get_property_value_length(aware.get()) == 4) << "it says it takes drops";
    EXPECT_EQ(*static_cast<const std::uint32_t*>(xcb_get_property_value(aware.get())), 5u)
        << "XDND version 5";
    const int x = static_cast<int>(at->midX()), y = static_cast<int>(at->midY());

    // Two files, a web page and another machine's file from a source offering four types; a
    // drop sent in the name of another window is not heard.
    OwnWindowsDragSource source(display(), "file:///tmp/a.txt\r\nhttps://example.com/\r\n"
                                           "file:///tmp/b%20c.png\r\nfile://elsewhere/etc/hosts\r\n");
    source.enter(*id, {"text/x-moz-url", "UTF8_STRING", "text/plain", "text/uri-list"});
    source.position(*id, x, y);
    EXPECT_TRUE(waitUntil([&] { source.pump(); return source.accepted == true && targeted; }, kDeadline))
        << "the window takes the drag and its target lights";
    source.drop(*id, true);
    // Heard after it: a position, answered.
    const int before = source.statuses;
    source.position(*id, x + 1, y);
    EXPECT_TRUE(waitUntil([&] { source.pump(); return source.statuses > before; }, kDeadline));
    EXPECT_EQ(source.requests, 0) << "nothing is read for a drop in another window's name";
    EXPECT_FALSE(source.finished.has_value());
    source.drop(*id);
    EXPECT_TRUE(waitUntil([&] { source.pump(); return source.finished.has_value(); }, kDeadline));
    EXPECT_EQ(source.finished, 1);
    EXPECT_EQ(source.requests, 1) << "the list is asked once, for the source's own drop";
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b c.png"}));
    EXPECT_FALSE(targeted);

    // A drag of text alone is refused, and its drop ends without asking for anything.
    OwnWindowsDragSource text(display(), "words");
    text.enter(*id, {"UTF8_STRING", "text/plain"});
    text.position(*id, x, y);
    EXPECT_TRUE(waitUntil([&] { text.pump(); return text.accepted.has_value(); }, kDeadline));
    EXPECT_EQ(text.accepted, false);
    text.drop(*id);
    EXPECT_TRUE(waitUntil([&] { text.pump(); return text.finished.has_value(); }, kDeadline));
    EXPECT_EQ(text.finished, 0);
    EXPECT_EQ(text.requests, 0);
    EXPECT_EQ(drops, 1);
    window.close();
    runUntilIdle();
}

// This test verifies that a web link dragged from a browser (its address and title as UTF-16
// `text/x-moz-url`) reaches a view that takes links as the address alone, the type asked for
// being the one the browser offered.
TEST_F(X11OwnWindowsTest, AWebLinkDroppedFromABrowserArrivesAsItsAddress) {
    using namespace platform::ui;
    std::vector<DropItem> dropped;
    bool targeted = false;
    auto host = std::make_shared<HostingView>(View(OwnWindowsBody{[&](Context&) {
        return ColorView(Color::white(0.9))
            .frame(400, 300)
            .onDrop({DropItem::Kind::fileURL, DropItem::Kind::text},
                    Binding<bool>([&] { return targeted; }, [&](bool on) { targeted = on; }),
                    [&](const std::vector<DropItem>& items, platform::Point) {
                        dropped = items;
                        return true;
                    });
    }}));
    const Titled linksWindow = showTitled({500, 300, 400, 300}, "Links", host);
    ASSERT_TRUE(linksWindow.id);
    std::string utf16;
    for (char c : std::string("https://example.com/page?q=1\nExample Page")) {
        utf16 += c;
        utf16 += '\0';
    }
    OwnWindowsDragSource browser(display(), utf16);
    browser.enter(linksWindow.id, {"text/x-moz-url", "text/plain"});
    browser.position(linksWindow.id, static_cast<int>(linksWindow.root.midX()),
                     static_cast<int>(linksWindow.root.midY()));
    EXPECT_TRUE(waitUntil([&] { browser.pump(); return browser.accepted == true && targeted; }, kDeadline));
    browser.drop(linksWindow.id);
    EXPECT_TRUE(waitUntil([&] { browser.pump(); return browser.finished.has_value(); }, kDeadline));
    EXPECT_EQ(browser.finished, 1);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].kind, DropItem::Kind::text);
    EXPECT_EQ(dropped[0].value, "https://example.com/page?q=1");
    linksWindow.window->close();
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
    const auto at = client().rootFrame(*id);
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

// Lets every event go, as the open ring's tap lets go what it does not take.
std::optional<platform::Event> ownWindowsPassAll(void*, platform::EventType,
                                                 const platform::Event& event, void*) {
    return event;
}

// This test verifies the pill editor over the open ring, typed into as a user types, with
// xdotool, on the keymap the server has: while the ring holds keyboard and pointer (arrange
// mode), the keys reach the editor through the tap, and in its Label and search fields Control
// with a letter selects all and pastes what another program copied, as in any window, and Shift
// with Home and End selects.
TEST_F(X11OwnWindowsTest, ThePillEditorOverTheOpenRingTakesTheEditingKeysInItsFields) {
    auto tap = platform::EventTaps::shared().createSessionTap(
        platform::EventTapPlacement::head, platform::EventTapOptions::activeFilter,
        ~platform::EventMask{0}, &ownWindowsPassAll, nullptr);
    ASSERT_TRUE(tap);
    platform::RunLoop& tapLoop = platform::testing::threadLoop("X11OwnWindowsTap");
    tap->addTo(tapLoop);
    tap->setEnabled(true);
    platform::EventTaps::shared().setExclusive(true);
    const auto settleTap = [&] {
        auto done = std::make_shared<platform::Semaphore>();
        tapLoop.perform([done] { done->signal(); });
        done->wait(kDeadline);
    };
    settleTap();

    // What follows ends early at a fatal failure; the editor and the hold end after it anyway.
    auto& shell = EditorShellWindowController::shared();
    [&] {
        // A new pill's editor, as an empty seat's "+" opens it.
        const SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
        EditorShellHandlers handlers;
        handlers.pill = [pill](const platform::Uuid&) -> std::optional<SliceConfig> {
            return pill;
        };
        handlers.saveMain = [](const platform::Uuid&, const SliceConfig&) {};
        handlers.saveAlt = [](const platform::Uuid&, const SliceConfig&) {};
        handlers.liveChange = [](const SliceConfig&) {};
        handlers.pickApp = [](EditorShellHandlers::AppChosen) {};
        handlers.configureChildren = [](const platform::Uuid&, std::vector<SliceConfig>,
                                        EditorShellHandlers::ChildrenChosen) {};
        handlers.closed = [] {};
        handlers.discardLive = [] {};
        handlers.openFolderWorkspace = [](const platform::Uuid&) { return false; };
        handlers.pickPreset = [](EditorShellHandlers::PillChosen) {};
        shell.present(EditorRoute::main(pill.id), handlers, true);
        ASSERT_TRUE(shell.panel);
        advance(1);  // faded in
        const auto id = shown(*shell.panel);
        ASSERT_TRUE(id) << "the editor never showed";
        ASSERT_TRUE(waitUntil([&] { return shell.panel->isKeyWindow(); }, kDeadline));
        const auto root = client().rootFrame(*id);
        ASSERT_TRUE(root);

        const auto copied = home() / "editor-clipboard.txt";
        ASSERT_TRUE(platform::Files::write(copied, "clipword").ok());
        ASSERT_TRUE(xclip({"-i", copied.string()}));
        // xclip's parent can end before its background child has taken the clipboard.
        ASSERT_TRUE(waitUntil([&] { return xclip({"-o"}) == "clipword"; }, kDeadline));

        platform::testing::Probe form(shell.hostController->hostingView());
        const auto fields =
            form.findAll(platform::testing::control(platform::ui::ControlInfo::Kind::textField));
        std::vector<std::pair<std::string, platform::testing::Found>> named;
        for (const auto& field : fields) {
            const std::string label = field.control()->label;
            if (label == "Text under the icon" || label.starts_with("Paste a link"))
                named.emplace_back(label, field);
        }
        ASSERT_EQ(named.size(), 2u) << form.dump();
        const auto xdotool = [&](std::vector<std::string> args) {
            args.insert(args.begin(), "xdotool");
            EXPECT_TRUE(runXTool(args, display())) << args[1] << " " << args[2];
        };
        for (auto& [label, field] : named) {
            SCOPED_TRACE(label);
            const platform::Point at = field.center();
            client().moveTo(static_cast<int>(root->minX() + at.x),
                            static_cast<int>(root->minY() + at.y));
            client().button(1, true);
            client().button(1, false);
            ASSERT_TRUE(waitUntil(
                [&] {
                    form.refresh();
                    return field.isFocused();
                },
                kDeadline))
                << "the click focuses the field";
            const auto reads = [&](const std::string& text) {
                return waitUntil(
                    [&] {
                        form.refresh();
                        return field.value() == text;
                    },
                    kDeadline);
            };
            xdotool({"type", "abc"});
            EXPECT_TRUE(reads("abc")) << field.value();
            xdotool({"key", "ctrl+a"});
            xdotool({"type", "Z"});
            EXPECT_TRUE(reads("Z")) << "Control+A selects all: " << field.value();
            xdotool({"key", "ctrl+a", "ctrl+v"});
            EXPECT_TRUE(reads("clipword")) << "Control+V pastes: " << field.value();
            xdotool({"key", "End", "shift+Home"});
            xdotool({"type", "Y"});
            EXPECT_TRUE(reads("Y")) << "Shift+Home selects to the start: " << field.value();
            xdotool({"key", "Home", "shift+End"});
            xdotool({"type", "V"});
            EXPECT_TRUE(reads("V")) << "Shift+End selects to the end: " << field.value();
        }

        // A file panel the editor begins (the application chooser, a step's "Choose…") is modal
        // over it: what the taps pass on, the row's click and the Return, goes to the panel.
        namespace fs = std::filesystem;
        const fs::path folder = home() / "Chooser";
        fs::create_directories(folder);
        ASSERT_TRUE(platform::Files::write(folder / "Alpha.json", "{}").ok());
        platform::OpenPanel panel;
        panel.directoryURL = folder;
        std::optional<platform::ModalResponse> got;
        // Should nothing reach the panel, it is closed rather than holding the test for ever.
        platform::MainQueue::asyncAfter(kDeadline, [&] {
            if (!got) panel.performClose();
        });
        SystemPanel::present(panel);
        panel.begin([&](platform::ModalResponse r) { got = r; });
        platform::MainQueue::async([&] {
            const auto panelId = shown(panel);
            auto* host = dynamic_cast<platform::ui::HostingView*>(panel.contentView());
            if (!panelId || !host || !waitUntil([&] { return panel.isKeyWindow(); }, kDeadline)) {
                ADD_FAILURE() << "the panel never showed as the key window";
                return;
            }
            const auto at = client().rootFrame(*panelId);
            platform::testing::Probe list(*host);
            if (!at || !waitUntil([&] { return list.exists(tag("Alpha.json")); }, kDeadline)) {
                ADD_FAILURE() << "the panel never listed its folder";
                return;
            }
            const platform::Point row = list.find(tag("Alpha.json")).center();
            client().moveTo(static_cast<int>(at->minX() + row.x), static_cast<int>(at->minY() + row.y));
            client().button(1, true);
            client().button(1, false);
            if (!waitUntil(
                    [&] {
                        return platform::testing::Probe(*host).find(tag("filePanel.path")).value() ==
                               "Alpha.json";
                    },
                    kDeadline)) {
                ADD_FAILURE() << "the click never reached the panel";
                panel.performClose();
                return;
            }
            xdotool({"key", "Return"});
        });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, kDeadline * 2));
        EXPECT_EQ(*got, platform::ModalResponses::ok) << "the Return never reached the panel";
        EXPECT_EQ(panel.url(), std::optional<fs::path>(folder / "Alpha.json"));
    }();

    shell.close();
    runUntilIdle();
    EXPECT_TRUE(waitUntil([&] { return !shell.panel || !shell.panel->isVisible(); }, kDeadline));
    platform::EventTaps::shared().setExclusive(false);
    settleTap();
    tap->invalidate();
    settleTap();
}

// A titled window showing a count that `bump` raises without any input, as a view fed by a
// timer or a file watcher would.
struct OwnWindowsCounter {
    int count = 0;
    std::shared_ptr<platform::ui::HostingView> host =
        std::make_shared<platform::ui::HostingView>(view());
    platform::ui::View view() const {
        return platform::ui::Text("Count " + std::to_string(count)).frame(360, 120);
    }
    void bump() {
        ++count;
        host->setRootView(view());
    }
};

// Turns the main run loop `turns` times with work of its own (another window's animation, a
// queue's blocks), no input among it.
void ownWindowsTurn(int turns) {
    // Held by the blocks: the last one asked for runs after this returns.
    auto done = std::make_shared<int>(0);
    platform::testing::waitUntil(
        [&] {
            platform::MainQueue::async([done] { ++*done; });
            return *done >= turns;
        },
        30);
}

TEST_F(X11OwnWindowsTest, AnIdleTitledWindowIsDrawnNoMoreWhileOtherWorkTurnsTheLoop) {
    std::string typed;
    auto host = oneFieldHost(typed);
    Titled made = showDrawn("Idle field", host);
    ASSERT_TRUE(made.id) << "the window never showed, took the focus or drew";
    auto& titled = x11().titledWindows();
    runUntilIdle();

    const std::uint64_t drawn = titled.drawings(), copied = titled.copies();
    ownWindowsTurn(60);
    EXPECT_EQ(titled.drawings(), drawn) << "turns that change nothing in it draw nothing";
    EXPECT_EQ(titled.copies(), copied);

    // What changes in it is still drawn and copied in: a click focuses the field, a key types.
    ASSERT_TRUE(clickToFocus(made, *host));
    client().tap(XKB_KEY_q);
    EXPECT_TRUE(waitUntil([&] { return typed == "q"; }, kDeadline)) << typed;
    runUntilIdle();
    EXPECT_GT(titled.drawings(), drawn);
    EXPECT_GT(titled.copies(), copied) << "the typed letter reaches the server";
    const auto picture = platform::x11::testing::crop(client().capture(), made.root);
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(picture, 1, "idle field typed")
                    .writePng(platform::testing::snapshotPath("idle-field-typed", "x11")));
    made.window->close();
    runUntilIdle();
}

TEST_F(X11OwnWindowsTest, AWindowDrawnAgainTurnAfterTurnWithNoInputIsToldToTheRestlessHookOnce) {
    OwnWindowsCounter counter;
    Titled made = showDrawn("Counting", counter.host);
    ASSERT_TRUE(made.id) << "the window never showed, took the focus or drew";
    auto& titled = x11().titledWindows();
    runUntilIdle();
    std::vector<std::string> heard;
    titled.setRestlessHook([&heard](const std::string& line) { heard.push_back(line); }, 20);

    // Raised on every turn: drawn on each, and heard of once however long it lasts.
    int done = 0;
    const std::uint64_t drawn = titled.drawings();
    EXPECT_TRUE(waitUntil(
        [&] {
            platform::MainQueue::async([&] {
                counter.bump();
                ++done;
            });
            return done >= 60;
        },
        kDeadline));
    runUntilIdle();
    EXPECT_GE(titled.drawings(), drawn + 20);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("\"Counting\""), std::string::npos) << heard[0];
    EXPECT_NE(heard[0].find("its views asked for display"), std::string::npos) << heard[0];

    // Quiet, then raised a few turns: no streak.
    heard.clear();
    ownWindowsTurn(5);
    for (int i = 0; i < 5; ++i) {
        counter.bump();
        runUntilIdle();
    }
    EXPECT_TRUE(heard.empty());
    titled.setRestlessHook({});
    made.window->close();
    runUntilIdle();
}

TEST_F(X11OwnWindowsTest, AnIconifiedWindowDrawsNothingUntilItShowsAgainWithWhatChangedMeanwhile) {
    OwnWindowsCounter counter;
    Titled made = showDrawn("Iconified count", counter.host);
    ASSERT_TRUE(made.id) << "the window never showed, took the focus or drew";
    auto& titled = x11().titledWindows();
    auto viewable = [&] {
        platform::x11::Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                client().raw(), xcb_get_window_attributes(client().raw(), made.id), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    };
    ASSERT_TRUE(runXTool({"xdotool", "windowminimize", ownWindowsHex(made.id)}, display()));
    ASSERT_TRUE(waitUntil([&] { return !viewable(); }, kDeadline)) << "the window manager hides it";
    // The server's notice of it read.
    ownWindowsTurn(3);

    const std::uint64_t drawn = titled.drawings(), copied = titled.copies();
    for (int i = 0; i < 30; ++i) {
        counter.bump();
        runUntilIdle();
    }
    EXPECT_EQ(titled.drawings(), drawn) << "a count nobody sees is not drawn";

    ASSERT_TRUE(runXTool({"wmctrl", "-i", "-a", ownWindowsHex(made.id)}, display()));
    ASSERT_TRUE(waitUntil([&] { return viewable() && titled.copies() > copied; }, kDeadline))
        << "shown again, it is drawn and copied in";
    EXPECT_EQ(titled.drawings(), drawn + 1) << "once, with the count it reached";
    // Where the window manager puts it back (it may place it anew).
    platform::drawing::Bitmap picture;
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto at = client().rootFrame(made.id);
            if (!at) return false;
            picture = platform::x11::testing::crop(client().capture(), *at);
            return std::any_of(picture.pixels.begin(), picture.pixels.end(),
                               [](std::uint32_t p) { return (p & 0xFFFFFF) > 0xC0C0C0; });
        },
        kDeadline))
        << "the server shows the window's light background again";
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(picture, 1, "count shown again")
                    .writePng(platform::testing::snapshotPath("iconified-count-shown-again", "x11")));
    made.window->close();
    runUntilIdle();
}

// The bug report's fields are plain text fields: on the real server a click between two letters
// puts the caret there, the arrows, Home and End move it, the keys act at it, and the bar shows
// on screen in the text's colour.
TEST_F(X11OwnWindowsTest, APlainTextFieldTakesItsCaretFromTheClickAndTheArrowsAndShowsIt) {
    platform::Window window({300, 400, 300, 80},
                            platform::StyleMask::titled | platform::StyleMask::closable,
                            platform::BackingStore::buffered, false);
    window.setTitle("Caret");
    auto content = std::make_shared<platform::LayerView>(platform::Rect(0, 0, 300, 80));
    auto field = std::make_shared<platform::TextField>(platform::Rect(10, 28, 280, 24));
    field->setStringValue("menu");
    content->addSubview(field);
    window.setContentView(content);
    window.makeKeyAndOrderFront();
    runUntilIdle();
    const auto id = shown(window);
    ASSERT_TRUE(id) << "the window never showed";
    ASSERT_TRUE(waitUntil([&] { return window.isKeyWindow(); }, kDeadline));
    const auto at = client().rootFrame(*id);
    ASSERT_TRUE(at);
    // The field's top-left corner on the screen (the window's frame counts y up).
    const double left = at->minX() + 10, top = at->minY() + 80 - 52;
    const double between = field->font.measure("me").width;
    client().moveTo(static_cast<int>(left + 5 + between + 1), static_cast<int>(top + 12));
    client().button(1, true);
    client().button(1, false);
    EXPECT_TRUE(
        waitUntil([&] { return field->isBeingEdited() && field->caretIndex() == 2; }, kDeadline))
        << "the click puts the caret between \"me\" and \"nu\": " << field->caretIndex();
    client().tap(XKB_KEY_x);
    EXPECT_TRUE(waitUntil([&] { return field->stringValue() == "mexnu"; }, kDeadline))
        << field->stringValue();
    client().tap(XKB_KEY_Home);
    client().tap(XKB_KEY_Delete);
    client().tap(XKB_KEY_Right);
    client().tap(XKB_KEY_Right);
    client().tap(XKB_KEY_BackSpace);
    client().tap(XKB_KEY_End);
    client().tap(XKB_KEY_Left);
    client().tap(XKB_KEY_y);
    EXPECT_TRUE(waitUntil([&] { return field->stringValue() == "enyu"; }, kDeadline))
        << field->stringValue();
    client().tap(XKB_KEY_End);
    ASSERT_TRUE(waitUntil([&] { return field->caretIndex() == 4; }, kDeadline));

    // The manual clock stands still: the caret stays in its on phase.
    const platform::Rect bar = field->caretRect();
    ASSERT_FALSE(bar.isEmpty());
    const int x = static_cast<int>(std::lround(left + bar.minX()));
    const int y = static_cast<int>(std::lround(top + bar.midY()));
    const auto dark = [](std::uint32_t p) { return (p & 0xFF) < 0x80; };
    EXPECT_TRUE(waitUntil([&] { return dark(client().pixelAt(x, y)); }, kDeadline))
        << "the caret's bar on screen";
    EXPECT_FALSE(dark(client().pixelAt(x + 4, y))) << "the field's paper right of it";
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(client().capture(*at), 1, "plain field caret")
                    .writePng(platform::testing::snapshotPath("plain-field-caret", "x11")));
    window.close();
    runUntilIdle();
}

}  // namespace
}  // namespace kestramond
