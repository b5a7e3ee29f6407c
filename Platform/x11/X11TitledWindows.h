#pragma once

// The program's windows with a title bar (the settings window, editors, dialogs, titled panels)
// shown on the X server as top-level windows the window manager frames: titled in UTF-8, of class
// "kestramond"/"Kestramond", with the program's pid and icon, a window type (normal; dialog for a
// sheet or a child window, which is transient for its parent; utility for a panel, kept above the
// others while it floats), all of one group (`WM_CLIENT_LEADER` and the hints' window group name
// one leader window), and the close button asking the window as its own close button would
// (`performClose`). A window maps stamped with the user's last press (`_NET_WM_USER_TIME`), and one
// the program makes key asks for activation at that time. The window manager's moves and sizes
// become the window's frame; the window's own frame changes are asked of the window manager. Focus
// follows the window manager both ways: a window the server focuses becomes the key window (unless
// the program made another of its titled windows key since its last request, which still asks),
// and a key window made by the program asks for activation. Clicks, drags and keys in a window reach the
// program as its own events do (its local monitors, then the window's views), a click once the taps
// that may swallow it let it go (`SharedState::clickFate`), each noted as the program's own
// (`SharedState::noteOwn`: no global monitor hears it); keys are read through the keyboard's layout
// with dead keys and compose sequences (`Typing`). A window is drawn again only when it may show
// something new: its views asked for display, a layer, view frame, size, key state or scheme
// changed, or it animates (its alpha, a layer, a display link of its own); then it draws what
// changed since its last frame (`WindowBacking`) and copies only that in. A turn of the run loop
// turned by anything else (another window's display link) draws nothing, and a window the server
// does not show is not drawn until it shows. An exposure copies the exposed part again. A window
// drawn again on `kRestlessTurns` turns in a row with no input between is told to the restless
// hook once, with what made it draw. Main thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/Damage.h"
#include "Platform/geometry/Rect.h"
#include "Platform/input/Event.h"
#include "Platform/x11/X11ServerTime.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11SharedPicture.h"

namespace platform {
class Window;
}

namespace platform::x11 {

class Connection;
class SharedState;
class Typing;

class TitledWindows {
public:
    TitledWindows(Connection& connection, std::shared_ptr<SharedState> shared);
    ~TitledWindows();
    TitledWindows(const TitledWindows&) = delete;
    TitledWindows& operator=(const TitledWindows&) = delete;

    // Whether a titled window of the program shows on X (else the borderless windows' mirror
    // shows it).
    static bool shows(const Window& window);

    // Brings the X windows in line with the program's titled windows and copies in what changed.
    void sync();
    // Takes an event of the main connection that is for these windows (or the keyboard's
    // notices); false for any other.
    bool handle(const xcb_generic_event_t& event);

    // The X window of the program's window `windowNumber`; none while it has none.
    std::optional<xcb_window_t> xWindow(int windowNumber) const;
    // The program's window shown in X window `id`; none for another.
    Window* windowOf(xcb_window_t id) const;
    // Frames copied in so far.
    std::uint64_t copies() const { return copies_; }
    // Times a window's views were drawn (recorded and compared with their last frame) so far.
    std::uint64_t drawings() const { return drawings_; }
    // Turns in a row a window may be drawn with no input before the restless hook hears of it.
    static constexpr int kRestlessTurns = 600;
    // Hears, once a streak, of a window drawn again on `turns` turns in a row with no input
    // between: a line naming it and what made it draw (a developer's trace).
    void setRestlessHook(std::function<void(const std::string&)> hook,
                         int turns = kRestlessTurns) {
        restless_ = std::move(hook);
        restlessTurns_ = turns;
    }
    // Window `number` is a modal dialog of window `owner` (0: of none) until `endModal`: typed
    // as a dialog, transient for its owner, `_NET_WM_STATE_MODAL`; the others take no input.
    void beginModal(int number, int owner);
    void endModal();
    int modalWindow() const { return modal_; }
    // How keys typed into the program's windows read (shared by the borderless ones); none
    // without the keyboard extension.
    Typing* typing() const { return typing_.get(); }

private:
    struct Shown {
        xcb_window_t id = 0;
        xcb_gcontext_t gc = 0;
        Rect root;             // the client area on the root, as last asked or reported
        bool mapped = false;   // as asked
        bool viewable = false; // as the server reports
        std::uint16_t mapSequence = 0;  // of the last map asked (the low bits events carry)
        std::unique_ptr<WindowBacking> backing;
        std::unique_ptr<SharedPicture> picture;
        drawing::DamageRegion exposed;
        bool whole = true;
        std::string title;
        int transientFor = 0;
        bool above = false;
        bool pressed = false;  // the left button went down in it
        // What its views, layers and state were at its last drawing.
        RedrawWatch watch;
        // It may show something new that was not drawn while the server hid it.
        bool behind = true;
        // Turns in a row it was drawn with no input between, and whether the hook heard of it.
        int restless = 0;
        bool toldRestless = false;
    };

    Shown make(const Window& window);
    void describe(Shown& shown, const Window& window);
    void destroy(Shown& shown);
    // Draws what changed when anything may have (`inputSince`: input reached the program since
    // the last sync) and copies in what the server should show again.
    void frame(Shown& shown, Window& window, bool inputSince);
    // Queues an input event for the program (a click with its stamp, for the taps' verdict);
    // `deliverPending` hands in the first.
    void deliver(Event event, std::int16_t rootX, std::int16_t rootY,
                 std::optional<InputStamp> click = std::nullopt);
    void deliverPending();
    void configured(Shown& shown, Window& window);
    Shown* find(xcb_window_t id, int* number = nullptr);
    void activate(const Shown& shown);
    void setIcon(xcb_window_t id);
    // The window that leads the program's group of windows, made on first use.
    xcb_window_t groupLeader();

    Connection& connection_;
    std::shared_ptr<SharedState> shared_;
    std::unique_ptr<Typing> typing_;
    std::map<int, Shown> shown_;
    // Input and focus changes, in the order the server sent them.
    struct Pending {
        Event event;
        int focusWindow = 0;  // a focus change of this window, not an event
        bool focusIn = false;
        // A click the server handed the window, waiting for the taps' verdict since `queuedAt`.
        std::optional<InputStamp> click;
        double queuedAt = 0;
        bool wakeAsked = false;
    };
    std::deque<Pending> pending_;
    // The server's stamps of the clicks, as uptime: clicks in a row are timed by them.
    ServerTime clickTime_;
    // The window the server last said had the focus, and the key window last asked for.
    int focused_ = 0;
    int asked_ = 0;
    std::uint64_t copies_ = 0;
    std::uint64_t drawings_ = 0;
    // Input handed to the program so far, and as of the last sync.
    std::uint64_t delivered_ = 0;
    std::uint64_t deliveredAtSync_ = 0;
    std::function<void(const std::string&)> restless_;
    int restlessTurns_ = kRestlessTurns;
    std::vector<std::uint32_t> icon_;
    int modal_ = 0;
    int modalOwner_ = 0;
    xcb_window_t leader_ = 0;
};

}  // namespace platform::x11
