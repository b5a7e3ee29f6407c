#pragma once

// The whole application launched on the X11 desktop of an Xvfb of the program's own, with openbox
// managing its titled windows and a panel's system tray (tint2, trayer) holding its status item,
// on the system clock; the user's hands are a client of the server sending XTest input, and what
// the server shows is read back as pictures and with the X tools. The server and the window
// manager start once for the program; each test launches the application and the tray it names.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/testing/XPrograms.h"
#include "Platform/x11/testing/Xvfb.h"

namespace platform {
class Window;
namespace x11 {
class X11Desktop;
}
}  // namespace platform

namespace kestramond {

class AppDelegate;
class RadialMenuController;

class X11PanelsFixture : public platform::testing::PlatformFixture {
public:
    static void stopServer();

protected:
    static constexpr double kDeadline = 60;  // sanitizers on a busy machine are slow

    static void SetUpTestSuite();
    void SetUp() override;
    // Called in a fresh HOME before the configuration is first loaded: what the user's desktop
    // holds from the start (its applications, its defaults) goes there.
    virtual void prepareHome() {}
    // Whether the test is a new user's first run (the intro and onboarding come); by default a
    // user past it.
    virtual bool firstRun() const { return false; }
    // The compositing manager that takes the screen before the desktop opens; none by default.
    virtual std::vector<std::string> compositorAtStart() const { return {}; }
    void TearDown() override;
    // Starts a compositing manager and waits until it takes the screen, or ends it and waits
    // until the screen has none (false, with a failure, when it cannot).
    bool startCompositor(const std::vector<std::string>& argv);
    bool stopCompositor();

    const std::string& display() const;
    platform::x11::testing::Client& client() { return *client_; }
    platform::x11::X11Desktop& x11() { return *x11_; }
    RadialMenuController& ring();

    // Starts a tray program (before the application, so the status item docks at once); false,
    // with a failure, when it cannot.
    bool startTray(const std::vector<std::string>& argv);
    void stopTray();
    // Launches the application, the ring's panel warmed and parked.
    void launch();

    // Turns the main loop until `done` holds.
    bool frames(const std::function<bool()>& done, double seconds = kDeadline);

    // A view found by `selector` in any visible window of the program's, with the window.
    struct Hit {
        platform::Window* window = nullptr;
        std::unique_ptr<platform::testing::Probe> probe;
        platform::Rect frame;  // in the window, y up
    };
    std::optional<Hit> find(const platform::testing::Selector& selector,
                            platform::Window* in = nullptr);
    // Waits until `selector` finds a view; none at the deadline.
    std::optional<Hit> waitFor(const platform::testing::Selector& selector,
                               platform::Window* in = nullptr);
    // The root point of the middle of a found view, and of a global point.
    platform::Point rootOf(const Hit& hit) const;
    platform::Point rootOf(platform::Point global) const;
    // A press and release of `button` at a root point, after a move there.
    void click(platform::Point root, int button = 1);
    // The left button pressed at `from`, moved to `to` in steps (the loop turning between
    // them), released there.
    void drag(platform::Point from, platform::Point to, int steps = 8);
    // Types `text` (lower-case letters and digits) key by key.
    void type(const std::string& text);

    // The X window of one of the program's windows (borderless or titled); none while it has
    // none.
    std::optional<xcb_window_t> xWindowOf(const platform::Window& window);
    // Whether the server shows that X window now (`xwininfo`'s map state).
    bool viewable(xcb_window_t id);
    // Its place on the root (the client area), as `xwininfo` tells.
    std::optional<platform::Rect> placeOf(xcb_window_t id);
    // The window manager's active window and its stacking, bottom to top (`xprop` on the root).
    xcb_window_t activeWindow();
    std::vector<xcb_window_t> stacking();
    // The window the server sends key presses to.
    xcb_window_t serverFocus();
    // The titles `wmctrl -l` lists.
    std::vector<std::string> listedTitles();

    // The activations asked of the window manager since the fixture began (the program's
    // `_NET_ACTIVE_WINDOW` messages to the root, read by a client of the server that listens
    // there as a pager does): the window, the source named (1: an application), the time and
    // the requestor's active window.
    struct Activation {
        xcb_window_t window = 0;
        std::uint32_t source = 0;
        std::uint32_t time = 0;
        xcb_window_t current = 0;
    };
    std::vector<Activation> activations();
    // The server times of the button presses since the fixture began, read as raw input (as
    // every client that asks for it hears them).
    std::vector<std::uint32_t> pressTimes();
    // A window's `_NET_WM_USER_TIME` (`xprop`); none without one.
    std::optional<std::uint32_t> userTimeOf(xcb_window_t id);
    // Waits until what the server shows at `rect` stood still for a few reads (an animation
    // ended); false at the deadline.
    bool settled(const platform::Rect& rect);
    // The part of the screen at `rect`, written to build/snapshots/x11/<name>.png, each pixel
    // `zoom` times as wide and high there (for a small part to be looked at).
    platform::drawing::Bitmap picture(const std::string& name, const platform::Rect& rect,
                                      int zoom = 1);

private:
    // Reads what arrived for the listener.
    void drainListener();

    std::unique_ptr<platform::x11::testing::Client> client_;
    xcb_connection_t* listener_ = nullptr;
    xcb_atom_t activeAtom_ = 0;
    std::vector<Activation> activations_;
    std::uint8_t inputOpcode_ = 0;
    std::vector<std::uint32_t> presses_;
    std::unique_ptr<platform::x11::X11Desktop> x11_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<platform::x11::testing::XProgram> tray_;
    std::unique_ptr<platform::x11::testing::XProgram> compositor_;
};

}  // namespace kestramond
