#pragma once

// The keyboard as the tap reads it: the server's keymap through xkbcommon, and a state of its own
// that follows every key press and release, so each key event carries the modifier flags held at
// that moment and the text the key types. Tap thread only; a key event allocates nothing.

#include <xcb/xcb.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/x11/X11Xkb.h"

namespace platform::x11 {

class Keyboard {
public:
    struct Key {
        // The program's code for the key; none for a key it has no code for.
        std::optional<std::uint16_t> keyCode;
        // A modifier key: its events are flag changes.
        bool modifier = false;
        // An auto-repeat: the state stays as it was.
        bool repeat = false;
        // The flags after this event.
        std::uint64_t flags = 0;
        // What a press types (UTF-16).
        std::array<char16_t, 8> text{};
        std::uint8_t textLength = 0;
    };

    // The core keyboard's keymap and state as the server holds them now, and the server's notices
    // of keymap changes selected on `connection`; none when they cannot be read.
    static std::unique_ptr<Keyboard> load(xcb_connection_t* connection);
    ~Keyboard() = default;
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // A press or release of X key code `xKeyCode`; the state follows it unless it is a repeat.
    // A press of a key still down (its release was missed) counts as a release and a press.
    Key key(std::uint8_t xKeyCode, bool down, bool repeat);
    // The X keys whose events carry the program's code `keyCode` under the keymap now.
    std::vector<std::uint8_t> xKeysOf(std::uint16_t keyCode) const;
    // Whether the key's last event was a press.
    bool isDown(std::uint8_t xKeyCode) const { return down_.test(xKeyCode); }
    // The modifier flags held now.
    std::uint64_t flags() const;
    // Whether `event` is the keyboard extension's notice that the keymap changed; if so the
    // keymap and state are read again.
    bool takeKeymapNotice(const xcb_generic_event_t& event);

private:
    Keyboard() = default;
    // The modifiers' indices in the keymap read last.
    void readModifiers();
    // The program's code of an X key the keymap gives `symbol`, and whether it is a modifier key.
    static std::optional<std::uint16_t> codeOf(std::uint8_t xKeyCode, std::uint32_t symbol,
                                               bool& modifier);

    XkbKeymap xkb_{XkbKeymap::State::server};
    std::uint32_t shift_ = 0, lock_ = 0, control_ = 0, alt_ = 0, super_ = 0;
    std::bitset<256> down_;
};

}  // namespace platform::x11
