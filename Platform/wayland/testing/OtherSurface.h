#pragma once

// Another program's surface for the Wayland tests: a layer-shell surface of a connection of its
// own over the whole output, opaque, on the top layer (above every toplevel, below the program's
// own windows on the overlay layer), that counts the presses the compositor hands it. Its
// connection is read only when asked.

#include <cstdint>
#include <memory>
#include <string>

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
    // Shown once it returns; none, with why, when it cannot be.
    static std::unique_ptr<OtherSurface> open(const Sway& sway, std::string& why);
    ~OtherSurface();
    OtherSurface(const OtherSurface&) = delete;
    OtherSurface& operator=(const OtherSurface&) = delete;

    // The presses it was handed so far, once the compositor has sent all it had.
    int presses();

    void configured(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height);
    void pressed() { ++presses_; }

private:
    OtherSurface() = default;

    std::unique_ptr<Connection> connection_;
    wl_pointer* pointer_ = nullptr;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    std::unique_ptr<ShmBuffer> buffer_;
    std::uint32_t width_ = 0, height_ = 0;
    int presses_ = 0;
};

}  // namespace platform::wayland::testing
