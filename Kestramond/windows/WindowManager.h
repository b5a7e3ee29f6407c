#pragma once

// The window manager: the serial Accessibility queue window work runs on; bringing an app to the
// front with a bounded wait and a fallback, focusing one window of an app and reporting what
// came forward, raising a window through the window server; the window under the pointer; and
// the window commands, which move and resize other apps' windows through the Accessibility API.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Kestramond/windows/WindowCommand.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ax/AxElement.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

struct WindowManager {
    static constexpr const char* kAxQueueLabel = "com.kestramond.windowmanager.ax";
    // Every element the manager talks to answers within this, or the call fails.
    static constexpr double kAxTimeout = 0.25;
    static constexpr double kFocusActivateCap = 0.5;

    // The window-list read is shared by hit tests within this many seconds.
    static constexpr double kWindowListCacheSeconds = 0.1;

    // A window under the pointer: its owner and its bounds in the window server's coordinates
    // (top left origin, y down).
    struct HoverTarget {
        pid_t pid = 0;
        platform::Rect frameCG;
        bool operator==(const HoverTarget&) const = default;
    };

    // The session's capture, written when the ring opens (main thread): the window under the
    // pointer, the desktop's owner when there was none, and the front app other than this one.
    static std::optional<HoverTarget>& hoverTarget();
    static std::optional<pid_t>& desktopTarget();
    static std::optional<platform::RunningApplication>& fallbackTarget();

    // The topmost normal window of another process under a point in AppKit coordinates (bottom
    // left origin, y up). Main thread.
    static std::optional<HoverTarget> windowUnder(platform::Point point);
    // The on-screen window list, read at most once per `kWindowListCacheSeconds`.
    static const std::vector<platform::WindowInfo>& onScreenWindows();
    // The desktop owner's pid when the bare desktop lies under the point (window-server
    // coordinates). Main thread.
    static std::optional<pid_t> desktopOwner(platform::Point pointCG);

    // The app's window whose frame (top-left coordinates) best matches `near`. Off the main thread.
    static std::optional<platform::AxElement> axWindow(pid_t pid, const platform::Rect& near);
    // The app's window of that number; every window element met is recorded in
    // `WindowHandles`. `deep` searches elements by remote token (0.5 s at most) when the app's
    // window list lacks it. Off the main thread.
    static std::optional<platform::AxElement> axWindow(pid_t pid, std::uint32_t windowID,
                                                       bool deep);
    // Makes elements of the app from remote tokens until every wanted window is found, `cap`
    // seconds have passed or every id was tried; `found` hears of each standard window or dialog.
    static void remoteTokenScan(
        pid_t pid, std::set<std::uint32_t> targets, double cap,
        const std::function<void(std::uint32_t, const platform::AxElement&)>& found);
    // The app's focused window, else its first. Off the main thread.
    static std::optional<platform::AxElement> primaryWindow(pid_t pid);

    // Applies the window command of that stored name to the window the user meant: the hovered
    // window, else the chosen app's focused window. Main thread; the effect follows on `axQueue`.
    static void apply(const std::string& command);
    // Puts the window into that place of the screen's visible frame (on `axQueue`).
    static void place(const platform::AxElement& window, const UnitRect& place,
                      const platform::Screen& screen);
    // Carries the window to `screen`, proportionally; `done` runs once on the main queue.
    static void move(const platform::AxElement& window, const platform::Screen& screen,
                     const std::string& why, std::function<void()> done);
    // Writes size, position and size again (top-left coordinates).
    static void setFrame(const platform::AxElement& window, platform::Point position,
                         platform::Size size);

    // The primary display's height (else the first display's, else 0): the flip between the
    // window server's coordinates and the screens'.
    static double primaryHeight();

    // Runs the block on the Accessibility queue.
    static void axAsync(std::function<void()> block) { axQueue().async(std::move(block)); }
    static platform::SerialQueue& axQueue();

    // Brings the app to the front. Main thread; `done` runs once on the main thread, when the
    // app came forward or the attempt is over (at most 2 × `cap` after the Accessibility write).
    static void activate(pid_t pid, const std::string& bundleId, const std::string& why, double cap,
                         std::function<void()> done);
    // Raises the window (un-minimising it, activating its app), then logs what came forward and
    // calls `done` on the main thread.
    static void focus(const platform::AxElement& window, pid_t pid, const std::string& bundleId,
                      const std::string& why, std::function<void()> done);
    // Brings that window of the process to the front through the window server; true when the
    // server took the request. Synchronous; called from the Accessibility queue.
    static bool frontWindow(pid_t pid, std::uint32_t windowID);
    // The title of the focused window of the process, when it reads as text.
    static std::optional<std::string> focusedWindowTitle(std::optional<pid_t> pid);
};

}  // namespace kestramond
