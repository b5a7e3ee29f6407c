#pragma once

// Other programs' windows as the window manager keeps them (EWMH and ICCCM): the managed client
// windows in stacking order, each with its frame on the root window (the decorations the window
// manager adds, `_NET_FRAME_EXTENTS`, included), its title, owner, class, desktop, states and
// kind; the active window; the desktops. Without a window manager (no `_NET_SUPPORTING_WM_CHECK`
// answering, no client list) the mapped top-level windows of the root stand for the clients.
// Every read waits at most until its deadline; a window that vanished meanwhile drops out.
// On the thread that owns the connection.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

class Connection;

// What the window manager adds around a client window, in pixels.
struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

enum class ClientKind { normal, dialog, utility, dock, desktop, other };

struct ClientWindow {
    xcb_window_t id = 0;
    Rect frame;    // root coordinates, decorations included
    Rect content;  // root coordinates, the client window alone
    FrameExtents extents;
    std::string title;
    pid_t pid = 0;  // 0: the window names none
    std::string instance, windowClass;  // WM_CLASS
    std::string startupId;  // the launch it came from (`_NET_STARTUP_ID`), when it says
    // The desktop it is on; 0xFFFFFFFF: every desktop; none: the manager names none.
    std::optional<std::uint32_t> desktop;
    bool viewable = false;  // mapped, and so are its ancestors
    bool hidden = false;    // minimised (`_NET_WM_STATE_HIDDEN`, or WM_STATE iconic)
    bool fullScreen = false;
    bool maximizedVertically = false, maximizedHorizontally = false;
    bool above = false, below = false;
    bool deletable = false;  // takes WM_DELETE_WINDOW
    ClientKind kind = ClientKind::normal;
    // Size increments and bounds from WM_NORMAL_HINTS (0: none).
    int widthIncrement = 0, heightIncrement = 0;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;

    // The system's window level for its kind and states.
    int layer() const;
    // Shown on the current desktop of `current`.
    bool onScreen(std::uint32_t current) const;
};

struct ClientSnapshot {
    // A window manager answers for the screen.
    bool managed = false;
    // Bottom to top.
    std::vector<ClientWindow> windows;
    xcb_window_t active = 0;
    std::uint32_t desktops = 1;
    std::uint32_t currentDesktop = 0;
};

// The whole picture, within `deadline`; none when any of it cannot be read in time.
std::optional<ClientSnapshot> readClients(Connection& connection, WaitClock::time_point deadline);
// Whether a window manager answers for the screen (`_NET_SUPPORTING_WM_CHECK` pointing at a
// window that points back at itself).
bool windowManagerAnswers(Connection& connection, WaitClock::time_point deadline);
// One client window; none when it no longer exists (`gone` set) or did not answer in time.
std::optional<ClientWindow> readClient(Connection& connection, xcb_window_t window,
                                       WaitClock::time_point deadline, bool* gone = nullptr);
// The active window (`_NET_ACTIVE_WINDOW`), else the window holding the input focus.
xcb_window_t readActiveWindow(Connection& connection, WaitClock::time_point deadline);
// Asks the window manager to do `type` (a 32-bit client message about `window`) and flushes.
void sendToRoot(Connection& connection, xcb_window_t window, const char* type,
                std::array<std::uint32_t, 5> data);

}  // namespace platform::x11
