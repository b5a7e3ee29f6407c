#pragma once

// The input of the program's borderless windows (its panels, `WindowMirror`'s override-redirect
// windows) on the X server, reaching the program as the simulated desktop delivers it: each
// press, release, drag, move, wheel notch (40 points a notch, buttons 6 and 7 sideways) and key
// becomes the program's event, handed to its local monitors and then to its windows
// (`sim::SimEvents`), one a turn so that what one did is drawn before the next arrives. The
// pointer's entering and leaving a window are moves there (views that track the pointer hear
// it). A window that ignores the mouse has an empty input shape and gets none of it.
//
// While a tap holds keyboard and pointer (an open ring) the server hands every event to the
// tap: what the tap lets go (`SharedState::passOn`) goes in the same way when the pointer is
// over one of the program's windows that takes the mouse, or a press that went in is still
// down (a drag from a panel onto the ring ends where it ends); passed keys go to the program,
// its local monitors and its key window, while one of its windows is key; once the ring has
// closed, a passed key none of them takes goes back to the server for the program in focus,
// after the taps' grab ends (`SharedState::kHandedOn`). Otherwise the server
// hands a click to the window under the pointer whatever a tap does with it: a press or release
// goes in only once the taps that may swallow it let it go (`SharedState::clickFate`, held for
// them at most `SharedState::kVerdictWait` seconds), as on a desktop where the taps come before
// the windows.
//
// What the taps let go while holding no grab went where the server sent it: the global event
// monitors hear it (`EventMonitor::deliverGlobal`, at the place the tap read) unless the server
// handed it to one of the program's own windows, borderless or titled (`SharedState::wasOwn`),
// which a round trip to the server settles: by its answer the window's own event is in.
//
// The window manager gives no focus to an override-redirect window: while the key window is
// a borderless one editing a text (its field editor is its first responder), the program gives
// it the keyboard focus itself, and gives it back to the window that had it when that ends (the
// key window goes elsewhere, the field ends, the window hides). A titled window that becomes key
// takes the focus through the window manager instead (`TitledWindows`). A focus taken away by
// another window ends the panel's key status. While a modal dialog is up (`TitledWindows`'
// `beginModal`) the panels take no clicks and no keys. Main thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/input/Event.h"
#include "Platform/x11/X11ServerTime.h"
#include "Platform/x11/X11Shared.h"

namespace platform {
class Window;
}

namespace platform::x11 {

class Connection;
class SharedState;
class TitledWindows;
class WindowMirror;

class PanelInput {
public:
    // What the borderless windows select besides their exposures.
    static constexpr std::uint32_t kEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
        XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
        XCB_EVENT_MASK_FOCUS_CHANGE;
    // Points a wheel notch scrolls a window's content.
    static constexpr std::int64_t kScrollStep = 40;

    PanelInput(Connection& connection, std::shared_ptr<SharedState> shared, WindowMirror& windows,
               TitledWindows& titled);
    ~PanelInput();
    PanelInput(const PanelInput&) = delete;
    PanelInput& operator=(const PanelInput&) = delete;

    // Takes an input or focus event of a borderless window of the program's; false for any
    // other.
    bool handle(const xcb_generic_event_t& event);
    // Takes what the taps passed on, hands in the next event, and gives or takes back the
    // keyboard focus as the key window asks.
    void sync();

    // The borderless window holding the focus the program gave it; none while none does.
    std::optional<xcb_window_t> focusGiven() const { return given_; }
    // Events handed to the program so far; clicks a tap swallowed, which went to none of its
    // windows; events heard for the global monitors.
    std::uint64_t delivered() const { return delivered_; }
    std::uint64_t swallowed() const { return swallowed_; }
    std::uint64_t heard() const { return heardCount_; }

private:
    struct Pending {
        Event event;
        bool passed = false;  // let go by a tap that held everything
        std::uint64_t mark = 0;  // its mark, when passed (`SharedState::passOn`)
        // A click the server handed a window: it waits for the taps' verdict.
        std::optional<InputStamp> click;
        double queuedAt = 0;
        bool swallowed = false;  // by a tap, which judged the click
        bool wakeAsked = false;  // for the end of the wait
    };

    void queue(Event event, std::int16_t rootX, std::int16_t rootY,
               std::optional<InputStamp> click = std::nullopt);
    void deliverNext();
    // A passed key, taken by one of the program's windows or not (`SharedState::settlePassedKey`).
    void settle(const Pending& passed, bool taken);
    // Whether the click at the head waits for the taps' verdict still.
    bool awaitsVerdict(Pending& next);
    void hearOthers();
    // Whether an event a tap let go goes to the program's windows.
    bool takesPassed(const Event& event);
    void followFocus();
    void giveBack();

    Connection& connection_;
    std::shared_ptr<SharedState> shared_;
    WindowMirror& windows_;
    TitledWindows& titled_;
    std::deque<Pending> pending_;
    // The server's stamps of the clicks, as uptime: clicks in a row are timed by them.
    ServerTime clickTime_;
    std::vector<SharedState::Passed> passedScratch_;
    // The buttons of presses let go by a tap that went to the program's windows, and whether
    // the last such move did.
    std::uint32_t passedButtons_ = 0;
    bool passedOver_ = false;
    std::optional<xcb_window_t> given_;
    // Who had the focus before it was given (a window, or PointerRoot).
    xcb_window_t before_ = XCB_INPUT_FOCUS_POINTER_ROOT;
    // The heard events taken, and whether the round trip after which they are told went.
    std::vector<std::pair<Event, InputStamp>> heard_;
    bool heardSettled_ = false;
    std::uint64_t delivered_ = 0;
    std::uint64_t swallowed_ = 0;
    std::uint64_t heardCount_ = 0;
};

}  // namespace platform::x11
