#pragma once

// Test support for the X11 desktop: an Xvfb of the caller's own on a display it picks itself, and
// a plain client of it that plays the user's hands through XTest, stands in for the program in
// focus, and reads back what the screen shows.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform::x11::testing {

class Xvfb {
public:
    // Starts `Xvfb -screen 0 1920x1080x24` on a free display and waits (at most `seconds`) until
    // it takes connections; none, with why, when it cannot. It admits only the clients of this
    // process and what it starts (the cookie XAUTHORITY names, set on the first start).
    static std::unique_ptr<Xvfb> start(std::string& why, double seconds = 30);
    // Whether the Xvfb program is on the PATH. Tests skip without it; with it, a server that does
    // not start (too slow under load, say) is a failure, never a pass without the tests run.
    static bool installed();
    // Stops the server.
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N".
    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }
    // Ends the server at once, as a session ending would; true once it is gone.
    bool kill();

private:
    Xvfb() = default;
    std::string display_;
    pid_t pid_ = 0;
};

// `rect` (whole pixels inside the bitmap) cut out of `screen`, as `Client::capture` reads it.
drawing::Bitmap crop(const drawing::Bitmap& screen, const Rect& rect);

class Client {
public:
    // A top-level window.
    struct Shown {
        xcb_window_t id = 0;
        Rect root;  // root coordinates
        bool overrideRedirect = false;
        std::uint8_t depth = 0;
        std::string name;
        bool mapped = false;
    };

    static std::unique_ptr<Client> open(const std::string& display);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // ---- The user's hands, through XTest ----
    // The X key code of a key symbol in the server's keymap; 0 when no key has it.
    std::uint8_t keyCode(std::uint32_t keysym);
    // The same on any connection to the server.
    static std::uint8_t keyCodeOn(xcb_connection_t* connection, std::uint32_t keysym);
    void key(std::uint32_t keysym, bool down);
    // Presses or releases the key in the place of X key code `xKeyCode`, whatever the keymap
    // makes of it.
    void keyAt(std::uint8_t xKeyCode, bool down);
    // Presses the keys in order and releases them in reverse.
    void chord(const std::vector<std::uint32_t>& keysyms);
    // Presses and releases the key of `keysym`.
    void tap(std::uint32_t keysym);
    void moveTo(int x, int y);
    // Puts the pointer at a root point as another program would (a warp: no device moved).
    void warpTo(int x, int y);
    void button(int button, bool down);
    // Where the pointer is, in root coordinates.
    Point pointer();

    // Holds the key at `xKeyCode` with `modifiers` (a passive grab) as another program that
    // holds a chord would; false when someone holds it already.
    bool grabKey(std::uint8_t xKeyCode, std::uint16_t modifiers);

    // ---- The program in focus ----
    // Shows a plain window over the whole screen and gives it the keyboard focus; key presses it
    // gets are counted by `focusKeyPresses`, reading what arrived.
    void showFocusWindow();
    int focusKeyPresses();
    // The X key codes of those presses, in the order they arrived.
    std::vector<std::uint8_t> focusKeys();

    // ---- What shows ----
    // The top-level windows, bottom to top: every one, or the mapped ones.
    std::vector<Shown> windows();
    std::vector<Shown> mappedWindows();
    // The first mapped override-redirect window, top first; none when none is.
    std::optional<Shown> overrideRedirectWindow();
    // The window the server sends key presses to.
    xcb_window_t inputFocus();
    // Where the client area of `window` stands on the root; none for a window gone.
    std::optional<Rect> rootFrame(xcb_window_t window);
    // The input rectangles of a window's input shape.
    int inputRectangles(xcb_window_t window);
    // Paints the root window's background `rgb` (0xRRGGBB), as a desktop's wallpaper would.
    void paintRoot(std::uint32_t rgb);
    // Shows a plain window at `root` striped with vertical bars of `ink` and `paper` (0xRRGGBB),
    // `period` pixels for the pair: fine detail that a blur smooths. The server keeps it drawn.
    void showStripes(const Rect& root, std::uint32_t ink, std::uint32_t paper, int period);
    // Shows a plain window at `root` holding `picture` (its size, opaque), kept drawn by the
    // server, above the plain windows shown before; its window, for `destroyWindow`.
    xcb_window_t showPicture(const Rect& root, const drawing::Bitmap& picture);
    void destroyWindow(xcb_window_t window);
    // The first symbol the server's keymap gives the key at `xKeyCode`, and the modifier mask of
    // the rows of the modifier mapping it stands in.
    std::uint32_t symbolAt(std::uint8_t xKeyCode);
    std::uint16_t modifiersAt(std::uint8_t xKeyCode);
    // Sets the root window's `_NET_WORKAREA` (one desktop) as a window manager with panels would;
    // none removes it.
    void setWorkArea(const std::optional<Rect>& area);
    // Whether a compositing manager owns the screen's `_NET_WM_CM_S0`.
    bool composited();
    // The root window as it shows, alpha opaque.
    drawing::Bitmap capture();
    // The same into `into`, whose pixels are reused when it has the screen's size already (a
    // test reading the screen many times a second allocates nothing).
    void capture(drawing::Bitmap& into);
    // Only the pixels of `area` (root coordinates, cut to the screen) into `into`, sized as the
    // screen; the others keep what they held (black in a fresh picture). A test that watches one
    // window reads a fraction of the screen.
    void capture(drawing::Bitmap& into, const Rect& area);
    // `rect` (whole pixels inside the screen) as `crop(capture(), rect)` cuts it, reading only
    // its pixels from the server: a test that waits for one window to show polls a fraction of
    // the screen.
    drawing::Bitmap capture(const Rect& rect);
    // One pixel of the screen, alpha opaque, read alone.
    std::uint32_t pixelAt(int x, int y);

    // ---- How it came to show ----
    // From now on, follows the top-level windows as the server makes, stacks, maps, unmaps and
    // destroys them, in the order it does so.
    void follow();
    // The mapped top-level windows, bottom to top, after each change the server made since
    // `follow` (up to what it has done by now).
    std::vector<std::vector<xcb_window_t>> shownStates();

    // Sends what is queued and waits until the server has handled it.
    void sync();

private:
    Client() = default;
    // Handles the events that arrived.
    void readEvents();
    // The screen's pixels from (x0, y0), `columns` by `rows` (inside the screen), alpha opaque,
    // into rows `stride` words apart from `out`.
    void readPixels(int x0, int y0, int columns, int rows, std::uint32_t* out, std::size_t stride);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t focus_ = 0;
    std::vector<std::uint8_t> focusKeys_;
    // Followed: the top-level windows bottom to top, those mapped, and every state seen.
    std::vector<xcb_window_t> stack_;
    std::vector<xcb_window_t> mapped_;
    std::vector<std::vector<xcb_window_t>> states_;
};

}  // namespace platform::x11::testing
