#pragma once

// The core keyboard's keymap as the server holds it, through xkbcommon, with the keyboard
// extension's notices of keymap changes selected on the connection: what the tap's keyboard and
// the windows' typing both read keys with.

#include <xcb/xcb.h>

#include <cstdint>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::x11 {

class XkbKeymap {
public:
    // Where the state comes from: the server's (the modifiers held now) or a fresh one the
    // reader sets from each event.
    enum class State { server, fresh };

    explicit XkbKeymap(State state) : stateFrom_(state) {}
    ~XkbKeymap();
    XkbKeymap(const XkbKeymap&) = delete;
    XkbKeymap& operator=(const XkbKeymap&) = delete;

    // Sets up the keyboard extension on `connection`, reads the keymap and selects the notices;
    // false when the extension cannot be used or the keymap cannot be read.
    bool open(xcb_connection_t* connection);
    // Reads the keymap and a state again; false keeps the ones there were.
    bool reload();
    // Whether `event` is the keyboard extension's; `changed` says whether it announces a new
    // keymap or keyboard.
    bool isNotice(const xcb_generic_event_t& event, bool& changed) const;

    xkb_context* context() const { return context_; }
    xkb_keymap* keymap() const { return keymap_; }
    xkb_state* state() const { return state_; }

private:
    State stateFrom_;
    xcb_connection_t* connection_ = nullptr;
    std::int32_t device_ = -1;
    std::uint8_t eventBase_ = 0;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace platform::x11
