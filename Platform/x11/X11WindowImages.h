#pragma once

// Pictures of other programs' windows (the window picker's and the switcher's previews), taken
// through XComposite: the window's own pixmap, read back (through MIT-SHM where the server
// offers it), whatever covers the window on screen. A compositing manager keeps every window
// redirected; without one the program redirects the windows it pictures itself (automatically:
// they still show as before), for as long as it keeps asking for them. The damage extension
// tells which windows drew since their last picture: the others answer with it again. A window
// that is gone or not shown (minimised, unmapped) has no picture. Any thread; one connection of
// its own, one call at a time.

#include <xcb/xcb.h>
#include <xcb/damage.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/windows/WindowImages.h"

namespace platform::x11 {

class Connection;
class ScreenGrab;
class SharedState;

class X11WindowImages final : public WindowImages {
public:
    // How long a window no one asked a picture of stays redirected.
    static constexpr double kKeepSeconds = 5;

    explicit X11WindowImages(std::shared_ptr<SharedState> shared);
    ~X11WindowImages() override;
    X11WindowImages(const X11WindowImages&) = delete;
    X11WindowImages& operator=(const X11WindowImages&) = delete;

    bool hasWindowImage() override;
    // `id` is the X window (the window list's number); with `kWindowImageBoundsIgnoreFraming`
    // the client alone, else with the manager's frame. A non-null `rect` (the server's
    // coordinates) crops it.
    std::optional<drawing::Image> windowImage(std::uint32_t id, std::uint32_t options,
                                              const Rect& rect) override;

    // How many pictures were read from the server rather than kept (tests).
    int reads() const;
    // Whether the program holds `window`'s top-level window redirected (tests).
    bool redirects(xcb_window_t window);

private:
    struct Watched {
        xcb_damage_damage_t damage = 0;
        bool redirectedHere = false;
        bool drawn = true;  // drew since the last picture
        std::optional<drawing::Image> last;
        std::uint32_t lastOptions = 0;
        Rect lastRect;
        double usedAt = 0;  // steady seconds
    };

    // The connection and its extensions, opened on first use; null when they cannot be had.
    Connection* connection();
    // The child of the root that holds `window`; 0 when it is gone.
    xcb_window_t topLevelOf(Connection& c, xcb_window_t window);
    void watch(Connection& c, xcb_window_t top);
    void release(Connection& c, xcb_window_t top, Watched& watched);
    // Takes the damage notices that came, and lets windows not asked for lately go.
    void catchUp(Connection& c);
    std::optional<drawing::Image> read(Connection& c, xcb_window_t window, xcb_window_t top,
                                       std::uint32_t options, const Rect& rect);

    std::shared_ptr<SharedState> shared_;
    mutable std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<ScreenGrab> grab_;
    bool composite_ = false, damage_ = false;
    std::uint8_t damageEvent_ = 0;
    std::map<xcb_window_t, Watched> watched_;  // by top-level window
    int reads_ = 0;
};

}  // namespace platform::x11
