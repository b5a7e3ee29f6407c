#pragma once

// The Accessibility API on X11: an application element per process that owns client windows
// (`_NET_WM_PID`), and a window element per client window (its id the X window's). What the
// window commands read and write goes to the window manager as a pager would ask it (EWMH):
// "AXPosition" and "AXSize" (top-left global coordinates, the decorations included) through
// `_NET_MOVERESIZE_WINDOW`, "AXMain", "AXFocused" and "AXRaise" through `_NET_ACTIVE_WINDOW`
// (source 2; a window on another desktop is switched to first, `_NET_CURRENT_DESKTOP`),
// "AXMinimized" through WM_CHANGE_STATE, "AXFullScreen" and the zoom button through
// `_NET_WM_STATE`, the close button through `_NET_CLOSE_WINDOW`; the application's
// "AXFrontmost" raises its front window. Each write waits, at most the element's messaging
// time-out (else `kDefaultTimeout`), until the window shows the change: a window manager that
// refuses or ignores it fails the write with `cannotComplete`, a window that went away with
// `invalidUIElement`. Without a window manager the program moves, stacks, focuses and closes the
// windows itself. Inner elements of windows (text fields, menus) are not reached: X has none.
// Any thread; one connection of its own, one call at a time.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Platform/ax/AxElement.h"
#include "Platform/ax/AxTimeouts.h"
#include "Platform/ax/AxWindowButtons.h"
#include "Platform/x11/X11Clients.h"

namespace platform::x11 {

class Connection;
class SharedState;

class X11Ax final : public AxBackend {
public:
    static constexpr double kDefaultTimeout = 2;
    // The element ids of a window's buttons: the window's id with the button in the high bits.
    using Button = AxWindowButton;

    // `appName` names the application of a process (its title).
    X11Ax(std::shared_ptr<SharedState> shared, std::function<std::string(pid_t)> appName);
    ~X11Ax() override;
    X11Ax(const X11Ax&) = delete;
    X11Ax& operator=(const X11Ax&) = delete;

    // A text property of the root window (the accessibility bus's address, "AT_SPI_BUS"); none
    // when it is not set or the server cannot be reached.
    std::optional<std::string> rootText(const char* property);
    // The root window's coordinates in global display coordinates.
    Point rootToDisplay(Point root) const;

    // Requests that do not wait for their effect; false when the connection is not there.
    bool requestActivate(xcb_window_t window);
    bool requestClose(xcb_window_t window);
    bool requestMinimize(xcb_window_t window);

    AxError setMessagingTimeout(const AxElement& element, double seconds) override;
    AxCopied copyAttribute(const AxElement& element, const std::string& name) override;
    AxError setAttribute(const AxElement& element, const std::string& name,
                         const AxValue& value) override;
    AxError performAction(const AxElement& element, const std::string& action) override;
    AxHit elementAtPosition(const AxElement& application, float x, float y) override;
    AxError windowNumber(const AxElement& element, std::uint32_t& number) override;

private:
    // The connection, opened on first use; null when the server cannot be reached. Under `mutex_`.
    Connection* connection();
    double timeoutOf(const AxElement& element) const;
    // The client windows of a process that an app shows (no docks, no desktop), front first.
    std::vector<ClientWindow> windowsOf(Connection& c, pid_t pid, WaitClock::time_point deadline,
                                        xcb_window_t* active);
    // The window element's client, checked to belong to the element's process.
    std::optional<ClientWindow> clientOf(Connection& c, const AxElement& element,
                                         WaitClock::time_point deadline, AxError& error);
    AxCopied windowAttribute(Connection& c, const AxElement& element, const std::string& name);
    AxCopied applicationAttribute(Connection& c, const AxElement& element, const std::string& name);
    // Waits until the window satisfies `done` (re-read after each change or a short interval).
    template <class Done>
    AxError settle(Connection& c, xcb_window_t window, WaitClock::time_point deadline, Done&& done);
    AxError moveResize(Connection& c, const ClientWindow& window, std::optional<Point> origin,
                       std::optional<Size> size, WaitClock::time_point deadline);
    AxError activate(Connection& c, const ClientWindow& window, WaitClock::time_point deadline);
    // Switches to the desktop the window is on, when it is on another.
    void toDesktopOf(Connection& c, const ClientWindow& window);
    AxError minimize(Connection& c, const ClientWindow& window, bool on,
                     WaitClock::time_point deadline);
    AxError changeState(Connection& c, const ClientWindow& window, const char* first,
                        const char* second, bool on, WaitClock::time_point deadline);
    AxError close(Connection& c, const ClientWindow& window, WaitClock::time_point deadline);
    bool managed(Connection& c);

    std::shared_ptr<SharedState> shared_;
    std::function<std::string(pid_t)> appName_;
    mutable std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    AxTimeouts timeouts_;
};

}  // namespace platform::x11
