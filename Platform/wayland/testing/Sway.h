#pragma once

// A headless Sway of a test program's own (Debian's `sway`, its pixman renderer, no input
// devices), run as an unprivileged user since Sway refuses to run as root: under root the test
// user "kestramond-test" is made once (`useradd`), and Sway, the program under test and the
// Wayland clients that check it (`grim`, `wtype`, `wl-paste`, `swaymsg`, `foot`) run as that user
// through `setpriv`, with a private XDG_RUNTIME_DIR (mode 0700, the user's) and HOME. As any other
// user everything runs as that user. The test process itself connects to the compositor's socket
// for the hand (`Hand`), a virtual pointer.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace platform {
class TiedRemoval;
}

namespace platform::wayland::testing {

class Sway {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    // Starts Sway with `config` appended to the test's own (one output of kWidth × kHeight); none,
    // with why, when it cannot run here.
    static std::unique_ptr<Sway> start(std::string& why, const std::string& config = {});
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    const std::string& display() const { return display_; }
    const std::filesystem::path& runtimeDir() const { return runtime_; }
    uid_t uid() const { return uid_; }
    // The compositor's process.
    pid_t pid() const { return pid_; }
    gid_t gid() const { return gid_; }
    // Gives the folder (and what is in it) to the user the compositor runs as, and lets that
    // user through the folders above it.
    void handOver(const std::filesystem::path& folder) const;
    // Lets that user through `folder` and the folders above it (only through: nothing in them
    // is listed), so that it reaches what lies below (the build tree's program).
    void letThrough(const std::filesystem::path& folder) const;

    // The argument vector that runs `argv` as the compositor's user with `environment` (names and
    // values) beside WAYLAND_DISPLAY and XDG_RUNTIME_DIR.
    std::vector<std::string> command(const std::vector<std::string>& argv,
                                     const std::map<std::string, std::string>& environment = {}) const;
    // Runs a client to its end, at most `seconds`; its standard output, or none when it failed.
    std::optional<std::string> run(const std::vector<std::string>& argv, double seconds = 15,
                                   const std::map<std::string, std::string>& environment = {}) const;
    // `swaymsg` with `arguments`; its output.
    std::optional<std::string> message(const std::vector<std::string>& arguments) const;
    // The screen as `grim` reads it; none when it cannot be read.
    std::optional<drawing::Bitmap> screen() const;
    // The compositor's log so far.
    std::string log() const;

private:
    Sway() = default;
    // The compositor's control socket (swaymsg's), once it listens.
    std::optional<std::filesystem::path> controlSocket() const;

    std::filesystem::path folder_;
    // The folder goes with the test program however it ends.
    std::unique_ptr<TiedRemoval> folderRemoval_;
    std::filesystem::path runtime_;
    std::string display_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool asOther_ = false;
    pid_t pid_ = 0;
};

// The user's pointer, as a virtual pointer of the test's own connection to the compositor, and
// a keyboard that stays plugged in (a virtual keyboard with the default keymap), as on a real
// machine: a client learns of the seat's keyboard only once one exists, so keys of a device
// that comes and goes at once (`wtype`) would otherwise find no keyboard bound yet.
class Hand {
public:
    static std::unique_ptr<Hand> open(const Sway& sway);
    ~Hand();
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // Moves the pointer to `at` (the compositor's layout) in `steps` moves.
    void moveTo(Point at, int steps = 1);
    // Presses and releases the left button (BTN_LEFT) or another.
    void click(std::uint32_t button = 0x110);
    void press(std::uint32_t button = 0x110);
    void release(std::uint32_t button = 0x110);
    // Presses and releases each key (evdev codes) on the hand's own keyboard, one after the
    // other as fast as they can be sent, then waits until the compositor has handled them all.
    bool type(const std::vector<std::uint32_t>& keys);
    // Presses each key (evdev codes) in order and keeps them down, as a hand holding a chord
    // does, until `releaseKeys` lets them go in the order given; each waits until the compositor
    // has handled them.
    bool holdKeys(const std::vector<std::uint32_t>& keys);
    bool releaseKeys(const std::vector<std::uint32_t>& keys);
    // Waits until the compositor has handled all that was sent.
    void sync();
    Point at() const { return at_; }

    void global(std::uint32_t name, const char* interface, std::uint32_t version);

private:
    Hand() = default;
    void send(std::uint32_t button, bool down);
    bool keys(const std::vector<std::uint32_t>& keys, bool down);
    std::uint32_t now() const;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    // The keymap's modifier bits of Shift, Control, Alt and the logo key, and those held now.
    std::uint32_t shiftMask_ = 0, controlMask_ = 0, altMask_ = 0, logoMask_ = 0;
    std::uint32_t heldMask_ = 0;
    Point at_;
};

}  // namespace platform::wayland::testing
