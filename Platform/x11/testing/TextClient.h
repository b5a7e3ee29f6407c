#pragma once

// Test support for the X11 pasteboard: a plain X program that takes text, as an editor would. Its
// black window, of a class the test names, covers the screen and has the keyboard focus; Control+V
// (with or without Shift) pastes: it asks the CLIPBOARD's owner for UTF8_STRING and keeps what
// comes back.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11::testing {

class TextClient {
public:
    // A paste it made: the chord that asked for it and the text it got (empty when the owner
    // refused).
    struct Paste {
        std::string chord;  // "ctrl+v" or "ctrl+shift+v"
        std::string text;
    };

    // Its window is shown at once and takes the focus; `windowClass` is the class part of its
    // WM_CLASS (the instance part is the same in lower case).
    static std::unique_ptr<TextClient> open(const std::string& display,
                                            const std::string& windowClass);
    ~TextClient();
    TextClient(const TextClient&) = delete;
    TextClient& operator=(const TextClient&) = delete;

    xcb_window_t window() const { return window_; }
    // The pastes it finished, handling what arrived.
    const std::vector<Paste>& pastes();

private:
    TextClient() = default;

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, utf8_ = 0, landing_ = 0;
    std::uint8_t vKey_ = 0;
    std::string pendingChord_;
    std::vector<Paste> pastes_;
};

}  // namespace platform::x11::testing
