#pragma once

// Another program's surface for the Wayland tests: a layer-shell surface of a connection of its
// own over the whole output, opaque, on the top layer (above every toplevel, below the program's
// own windows on the overlay layer), that counts the presses the compositor hands it, and, when
// it takes the keyboard, keeps the keys pressed on it in order. Its connection is read only when
// asked.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct wl_keyboard;
struct wl_pointer;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace platform::wayland {
class Connection;
class ShmBuffer;
}  // namespace platform::wayland

namespace platform::wayland::testing {

class Sway;

class OtherSurface {
public:
    // Shown once it returns; none, with why, when it cannot be. One that `takesKeys` holds the
    // keyboard whenever no surface of a higher layer does (the program's catchers).
    static std::unique_ptr<OtherSurface> open(const Sway& sway, std::string& why,
                                              bool takesKeys = false);
    ~OtherSurface();
    OtherSurface(const OtherSurface&) = delete;
    OtherSurface& operator=(const OtherSurface&) = delete;

    // The presses it was handed so far, once the compositor has sent all it had.
    int presses();

    void configured(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height);
    void pressed() { ++presses_; }
    // The keys (evdev codes) pressed on it so far, and whether it has the keyboard now, once the
    // compositor has sent all it had.
    std::vector<std::uint32_t> keys();
    bool hasKeyboard();

    void keyPressed(std::uint32_t key) { keys_.push_back(key); }
    void keyboardFocused(bool focused) { focused_ = focused; }

private:
    OtherSurface() = default;

    std::unique_ptr<Connection> connection_;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    std::unique_ptr<ShmBuffer> buffer_;
    std::uint32_t width_ = 0, height_ = 0;
    int presses_ = 0;
    std::vector<std::uint32_t> keys_;
    bool focused_ = false;
};

}  // namespace platform::wayland::testing
