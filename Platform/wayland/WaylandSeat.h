#pragma once

// The user's input on the program's own surfaces, through the seat: the pointer (enter, motion,
// buttons, the wheel) and the keyboard (its keymap read with xkbcommon, the modifiers the
// compositor reports, the text each press types), turned into the program's events: display
// coordinates from the primary screen's top left, the program's virtual key codes (by the key's
// place, or by its symbol for modifiers and the keys named by symbol, as on X11) and modifier
// flags. A Wayland client hears nothing typed into another program's window. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <string>

#include "Platform/geometry/Point.h"
#include "Platform/input/Event.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::wayland {

class Connection;
class Shared;

class Seat {
public:
    Seat(Connection& connection, Shared& shared);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    // Each event the user made on one of the program's surfaces, in order.
    std::function<void(const Event&)> onEvent;
    // A surface of ours the pointer entered (its first enter tells where the pointer is).
    std::function<void(wl_surface*)> onEnter;
    // The keyboard came to (true) or left a surface of ours.
    std::function<void(wl_surface*, bool)> onKeyboardFocus;
    // Where a surface of ours has its top left in the compositor's layout; none for another.
    std::function<std::optional<Point>(wl_surface*)> originOf;

    // The keymap of the user's keyboard, as text, as the compositor last gave it; empty before it
    // did. The seat's keymap follows whichever device typed last: one a virtual keyboard brought
    // (a typing tool's handful of keys, or this program's own) is left out.
    const std::string& keymapText() const { return userKeymapText_; }
    // Whether `keymap` lays out a keyboard's letters, and the mark of this program's own.
    static bool isKeyboardLayout(xkb_keymap* keymap);
    static constexpr const char* kOwnKeymapMark = "kestramond_";
    // The surface the pointer is over now; null when none of ours.
    wl_surface* pointerSurface() const { return pointerSurface_; }
    wl_surface* keyboardSurface() const { return keyboardSurface_; }
    // The serial of the user's last press (for requests that ask for one).
    std::uint32_t lastSerial() const { return lastSerial_; }
    // The flags the keyboard holds now.
    std::uint64_t flags() const;
    xkb_keymap* keymap() const { return keymap_; }

    // The pointer's moves over surfaces of ours so far (not its enters).
    std::uint64_t motions() const { return motions_; }
    // A surface of ours goes: the pointer and the keyboard are on it no more.
    void forget(wl_surface* surface);

    // The seat's and its devices' callbacks.
    void capabilities(std::uint32_t capabilities);
    void pointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y);
    void pointerLeave(wl_surface* surface);
    void pointerMotion(std::uint32_t time, double x, double y);
    void pointerButton(std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                       std::uint32_t state);
    void pointerAxis(std::uint32_t time, std::uint32_t axis, double value);
    void pointerAxisDiscrete(std::uint32_t axis, std::int32_t discrete);
    void pointerFrame();
    void keymap(std::uint32_t format, int fd, std::uint32_t size);
    void keyboardEnter(wl_surface* surface);
    void keyboardLeave(wl_surface* surface);
    void key(std::uint32_t serial, std::uint32_t time, std::uint32_t key, std::uint32_t state);
    void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                   std::uint32_t group);
    // The compositor's key repeat: presses a second (0: none) and the wait before the first.
    void repeatInfo(std::int32_t rate, std::int32_t delay);

private:
    // The key's press (or a repeat of it) or release as the program's event; `x` the XKB code,
    // `time` the compositor's stamp (none on a repeat of our own).
    void keyEvent(std::uint32_t x, bool down, bool repeat, std::optional<std::uint32_t> time);
    // The compositor leaves a held key's repeat to each client: a timer of ours presses it again
    // while it stays down on a surface of ours, at the compositor's rate after its delay.
    void startRepeat(std::uint32_t x);
    void stopRepeat();
    // Where the pointer is in display coordinates, from its place on `pointerSurface_`.
    std::optional<Point> display(double x, double y);
    void send(Event event);
    void readModifierIndices();
    // The program's code of the key a US keyboard types `symbol` with; none for another symbol.
    std::optional<std::uint16_t> codeBySymbol(std::uint32_t symbol);
    std::map<std::uint32_t, std::uint8_t> usKeys_;  // symbol → X key code, made on first use

    Connection& connection_;
    Shared& shared_;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_surface* pointerSurface_ = nullptr;
    wl_surface* keyboardSurface_ = nullptr;
    Point local_;
    std::uint64_t motions_ = 0;
    std::uint32_t buttons_ = 0;  // bit per button: 1 left, 2 right, 4 others
    std::uint32_t lastSerial_ = 0;
    // The wheel's parts of the frame under way.
    double axis_[2] = {0, 0};
    std::int32_t discrete_[2] = {0, 0};
    bool axisSeen_ = false;
    std::uint32_t axisTime_ = 0;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::string userKeymapText_;
    // Whether the keymap now lays out a keyboard (its keys are read by their place) or is a
    // typing tool's handful (read by the symbol each types, as a US keyboard places it).
    bool layout_ = true;
    // Sway's and most compositors' defaults until the compositor says.
    std::int32_t repeatRate_ = 25, repeatDelay_ = 600;
    std::uint32_t repeatKey_ = 0;
    std::uint64_t repeatTimer_ = 0;
    // The compositor's key times are a clock of their own.
    std::uint32_t keyClock_ = Event::newSourceClock();
    std::uint32_t shift_ = 0, lock_ = 0, control_ = 0, alt_ = 0, super_ = 0;
};

}  // namespace platform::wayland
