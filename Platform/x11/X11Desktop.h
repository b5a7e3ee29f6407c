#pragma once

// The X11 desktop: the backend of the ports the ring's main road calls, on a real X server (an
// X11 session, or Xvfb). It backs the screens (RandR), the pointer (location and warp), the
// event taps, posting and the modifier state (`X11Input`), the program's borderless windows
// (`WindowMirror`) and their input (`PanelInput`), its titled windows (`TitledWindows`), the
// status items (`X11StatusBar`), its alerts and file panels (`X11Alerts`), files dropped on its
// windows (`X11Drops`) and dragged out of them (`X11DragSource`), the general pasteboard (the
// CLIPBOARD selection, `X11Pasteboard`), the
// keyboards' key mapping and Caps Lock state (`X11KeyMapping`), screen capture, other programs'
// windows and apps (the window list, the workspace: `X11Workspace`; their window commands:
// `X11Ax`, their insides through the accessibility bus: `atspi::AtspiAx`; their pictures:
// `X11WindowImages`), the program's own spaces (`X11Spaces`), and
// Accessibility trust; X11 has no gate for either. Where a window manager answers, the titled
// windows made from then on draw no title bar buttons of their own: the manager's frame has them
// (`Window::desktopDrawsTitleBars`). Every other port stays with the backend
// installed before it. The main thread keeps a connection of its own, read on the main run
// loop; the server going away ends the program through the termination path, as SIGTERM
// does, with one console line.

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
#include "Platform/input/Pointer.h"
#include "Platform/runtime/RunLoop.h"

namespace platform::atspi {
class AtspiAx;
}

namespace platform::x11 {

class Connection;
class SharedState;
class WindowMirror;
class TitledWindows;
class PanelInput;
class X11StatusBar;
class X11Alerts;
class X11Drops;
class X11DragSource;
class X11Input;
class X11KeyMapping;
class X11Pasteboard;
class X11Ax;
class X11Workspace;
class X11WindowImages;
class X11Spaces;

class X11Desktop final : public freedesktop::DesktopScreens,
                         public Pointer,
                         public freedesktop::DesktopSystemInfo,
                         public ScreenCapture {
public:
    // Before-waiting order of the window copies: after the view kit's updates and the ring's
    // band pass.
    static constexpr int kCopyOrder = 2'000'000;

    // Connects to `display` (none: the DISPLAY variable's); none, with why, when no usable X
    // server answers.
    static std::unique_ptr<X11Desktop> open(const std::optional<std::string>& display,
                                            std::string& error);
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Puts it in place of its ports and follows the server on the main run loop; `facts` answers
    // the system facts X11 does not know (it must outlive this). Main thread.
    void install(SystemInfo& facts);
    // Puts only its other programs' windows and apps and their insides (the workspace, the
    // window list, Accessibility) in their ports' place: a command-line query reads other
    // programs through them and shows nothing, holds no key and follows no event. Main thread.
    void installForQueries();

    const std::string& displayName() const;
    X11Input& input() { return *input_; }
    WindowMirror& windows() { return *windows_; }
    // Whether the main thread has settled every key the taps let go while they held the keyboard
    // (taken by a window of ours, or to be handed on).
    bool passedKeysSettled() const;
    TitledWindows& titledWindows() { return *titled_; }
    PanelInput& panelInput() { return *panelInput_; }
    X11StatusBar& statusBar() { return *statusBar_; }
    X11Alerts& alerts() { return *alerts_; }
    X11Drops& drops() { return *drops_; }
    X11DragSource& dragSource() { return *dragSource_; }
    X11Pasteboard& pasteboard() { return *pasteboard_; }
    // The PRIMARY selection: the text selected last.
    X11Pasteboard& primary() { return *primary_; }
    X11KeyMapping& keyMapping() { return *keyMapping_; }
    X11Workspace& workspace() { return *workspace_; }
    X11Ax& accessibility() { return *ax_; }
    // The Accessibility API installed: the windows through `accessibility()`, their insides
    // through the accessibility bus.
    atspi::AtspiAx& innerAccessibility() { return *atspi_; }
    X11WindowImages& windowImages() { return *images_; }
    X11Spaces& spaces() { return *spaces_; }
    // What runs on the main thread when the server goes away; by default one console line and
    // the termination path of SIGTERM.
    void setOnServerGone(std::function<void()> onGone) { onGone_ = std::move(onGone); }

    // ScreenSource (any thread): the screens as DesktopScreens keeps them, and these.
    Point pointerLocation() const override { return location(); }

    // Pointer (any thread)
    Point location() const override;
    void associateMouseAndCursorPosition(bool) override {}
    void setArrowCursor() override {}
    std::optional<Point> eventLocation() const override;
    void warp(Point displayPoint) override;

    // ScreenCapture (main thread): the screens are the displays; a capture reads the root window.
    bool preflightAccess() override { return true; }
    void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly,
                          ContentCompletion completion) override;
    void captureImage(std::uint32_t displayID, int width, int height, bool showsCursor,
                      ImageCompletion completion) override;

private:
    X11Desktop() = default;
    // Main thread.
    void readScreens();
    void readWindowManager();
    void pump();
    void goneOnMain();
    std::optional<Point> pointerRoot() const;
    // Where the pointer was read during the pointer hold `heldFor_` (main thread).
    mutable std::uint64_t heldFor_ = 0;
    mutable std::optional<Point> heldRoot_;

    std::unique_ptr<Connection> connection_;
    std::shared_ptr<SharedState> shared_;
    std::unique_ptr<X11Input> input_;
    std::unique_ptr<WindowMirror> windows_;
    std::unique_ptr<TitledWindows> titled_;
    std::unique_ptr<PanelInput> panelInput_;
    std::unique_ptr<X11StatusBar> statusBar_;
    std::unique_ptr<X11Alerts> alerts_;
    std::unique_ptr<X11Drops> drops_;
    std::unique_ptr<X11DragSource> dragSource_;
    std::unique_ptr<X11Pasteboard> pasteboard_;
    std::unique_ptr<X11Pasteboard> primary_;
    std::unique_ptr<X11KeyMapping> keyMapping_;
    std::unique_ptr<X11Ax> ax_;
    std::unique_ptr<atspi::AtspiAx> atspi_;
    std::unique_ptr<X11Workspace> workspace_;
    std::unique_ptr<X11WindowImages> images_;
    std::unique_ptr<X11Spaces> spaces_;
    bool installed_ = false;
    bool queries_ = false;
    RunLoop::Id source_ = 0;
    RunLoop::Id observer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void()> onGone_;
};

}  // namespace platform::x11
