#pragma once

// Keys typed into the program's own windows, as the focused window receives them: the server's
// keymap through xkbcommon (read again when the keyboard extension says the map or the keyboard
// changed), each key read with the modifiers and the layout group the event itself carries (so
// a layout switched meanwhile types at once), dead keys and compose sequences through the
// locale's compose table. Main thread only.

#include <xcb/xcb.h>

#include <bitset>
#include <cstdint>
#include <memory>

#include "Platform/input/Event.h"
#include "Platform/x11/X11Xkb.h"

struct xkb_compose_table;
struct xkb_compose_state;

namespace platform::x11 {

class Typing {
public:
    // The core keyboard's keymap on `connection`, with the extension's notices selected on it;
    // none when the keyboard extension cannot be used.
    static std::unique_ptr<Typing> load(xcb_connection_t* connection);
    ~Typing();
    Typing(const Typing&) = delete;
    Typing& operator=(const Typing&) = delete;

    // A key press or release of one of the program's windows as the program's event: a modifier
    // key is a flag change; a press carries what it types, nothing while a compose sequence is
    // under way and the composed text when it ends. A press of a key already down is the
    // server's auto-repeat (repeats come without releases between them).
    Event key(const xcb_key_press_event_t& event, bool down);
    // The program's modifier flags of a core event's modifier mask.
    static std::uint64_t flagsOf(std::uint16_t state);
    // Whether `event` is the keyboard extension's; if it is a map or keyboard change, the keymap
    // is read again and any compose sequence under way is dropped.
    bool takeNotice(const xcb_generic_event_t& event);
    // Reads the locale's compose table, once (about 10 ms and 100 kB): when a window takes the
    // focus, else at the first key pressed. A program that types into none of its windows never
    // holds it.
    void prepareCompose();

private:
    Typing() = default;

    XkbKeymap xkb_{XkbKeymap::State::fresh};
    xkb_compose_table* composeTable_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
    bool composeLoaded_ = false;
    std::bitset<256> down_;
};

}  // namespace platform::x11
