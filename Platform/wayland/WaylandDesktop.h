#pragma once

// The Wayland desktop: the backend of the ports the ring's main road calls, on a compositor that
// offers the wlroots protocols (Sway, Hyprland, labwc, river, Wayfire). It backs the screens (the
// outputs, placed by `xdg_output`), the pointer (where it was last seen over a surface of ours;
// warped by the virtual pointer), the event taps, posting and the modifier state
// (`WaylandInput`), the program's borderless windows (`LayerWindows`, layer-shell surfaces), its
// titled windows (`TitledWindows`, xdg-shell toplevels), the general pasteboard (the clipboard
// through data control, `WaylandPasteboard`), screen capture (screencopy, `ScreenCopy`), other
// programs' windows and apps (the compositor's list of windows, the workspace, the window list
// and the window pictures' port: `WaylandWorkspace`; their window commands: `WaylandAx`, their
// insides through the accessibility bus: `atspi::AtspiAx`) and Accessibility trust (a Wayland
// client has no such gate), the status items (`freedesktop::NotifierStatusBar`: on the session
// bus, where bars such as waybar host them), the alerts and the open and save panels
// (`WaylandDialogs`: the desktop portal's file chooser, else the program's own panel) and the
// triggers' chords as the portal's global shortcuts where it offers them (`WaylandShortcuts`).
// Every other port stays with the backend installed before it. The main thread reads and
// dispatches the connection on the main run loop; the compositor going away ends the program
// through the termination path, as SIGTERM does, with one console line.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/freedesktop/DesktopScreens.h"
#include "Platform/freedesktop/DesktopSystemInfo.h"
#include "Platform/input/Event.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/RunLoop.h"

namespace platform::atspi {
class AtspiAx;
}
namespace platform::freedesktop {
class NotifierStatusBar;
}

namespace platform::wayland {

class Connection;
class LayerWindows;
class Seat;
class Shared;
class Toplevels;
class TitledWindows;
class ScreenCopy;
class WaylandInput;
class WaylandPasteboard;
class WaylandAx;
class WaylandDialogs;
class WaylandShortcuts;
class WaylandWorkspace;

class WaylandDesktop final : public freedesktop::DesktopScreens, public Pointer,
                             public freedesktop::DesktopSystemInfo {
public:
    // Before-waiting order of the surfaces' commits: after the view kit's updates and the ring's
    // band pass.
    static constexpr int kCommitOrder = 2'000'000;

    // Connects to `display` (none: the WAYLAND_DISPLAY variable's); none, with why, when no
    // usable compositor answers.
    static std::unique_ptr<WaylandDesktop> open(const std::optional<std::string>& display,
                                                std::string& error);
    ~WaylandDesktop() override;
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    // Puts it in place of its ports and follows the compositor on the main run loop; `facts`
    // answers the system facts Wayland does not know (it must outlive this). Main thread.
    void install(SystemInfo& facts);

    // The display's name and what the compositor offers ("…, layer shell 4, …") for the console.
    const std::string& displayName() const;
    std::string offeredSummary() const;
    Connection& connection() { return *connection_; }
    WaylandInput& input() { return *input_; }
    LayerWindows& windows() { return *layers_; }
    TitledWindows& titledWindows() { return *titled_; }
    Seat& seat() { return *seat_; }
    // None where the compositor offers no data control.
    WaylandPasteboard* pasteboard() { return pasteboard_.get(); }
    Toplevels& toplevels() { return *toplevels_; }
    ScreenCopy& capture() { return *capture_; }
    WaylandWorkspace& workspace() { return *workspace_; }
    WaylandAx& accessibility() { return *ax_; }
    // The Accessibility API installed: the windows through `accessibility()`, their insides
    // through the accessibility bus.
    atspi::AtspiAx& innerAccessibility() { return *atspi_; }
    // The status items, shown by a panel that hosts them on the session bus; none before
    // `install`.
    freedesktop::NotifierStatusBar* statusBar() { return statusBar_.get(); }
    // The open and save panels (the portal's file chooser); none before `install`.
    WaylandDialogs* dialogs() { return dialogs_.get(); }
    // The lanes' chords as the portal's global shortcuts; none before `install`.
    WaylandShortcuts* shortcuts() { return shortcuts_.get(); }
    // What runs on the main thread when the compositor goes away; by default one console line
    // and the termination path of SIGTERM.
    void setOnGone(std::function<void()> onGone) { onGone_ = std::move(onGone); }

    // ScreenSource (any thread): the screens as DesktopScreens keeps them, and these.
    Point pointerLocation() const override { return location(); }

    // Pointer (any thread)
    Point location() const override;
    void associateMouseAndCursorPosition(bool) override {}
    void setArrowCursor() override {}
    std::optional<Point> eventLocation() const override;
    void warp(Point displayPoint) override;

    // SystemInfo: as every Linux desktop answers it (DesktopSystemInfo), but for this.
    bool hearsLoneTaps() const override { return false; }

private:
    WaylandDesktop() = default;
    void readScreens();
    void pump();
    void goneOnMain();

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Shared> shared_;
    std::unique_ptr<LayerWindows> layers_;
    std::unique_ptr<TitledWindows> titled_;
    std::unique_ptr<Seat> seat_;
    std::unique_ptr<WaylandInput> input_;
    std::unique_ptr<Toplevels> toplevels_;
    std::unique_ptr<WaylandPasteboard> pasteboard_;
    std::unique_ptr<ScreenCopy> capture_;
    std::unique_ptr<WaylandWorkspace> workspace_;
    std::unique_ptr<WaylandAx> ax_;
    std::unique_ptr<atspi::AtspiAx> atspi_;
    std::unique_ptr<freedesktop::NotifierStatusBar> statusBar_;
    std::unique_ptr<WaylandDialogs> dialogs_;
    std::unique_ptr<WaylandShortcuts> shortcuts_;
    bool installed_ = false;
    bool gone_ = false;
    // While the windows are brought up to date (waiting there for the compositor's answers),
    // the user's events wait: delivered then, they could change the windows being gone over.
    bool syncing_ = false;
    std::vector<Event> waiting_;
    RunLoop::Id source_ = 0;
    RunLoop::Id observer_ = 0;
    std::function<void()> onGone_;
};

}  // namespace platform::wayland
