#pragma once

// One XCB connection to the X server and what the backend learns of it once: the default screen
// and its root window, the extensions it uses, and atoms by name. XCB lets one connection serve
// several threads, but the backend never does: each thread that talks to the server has a
// connection of its own, so no thread ever waits on another's replies.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace platform::x11 {

// The pointer as the server last saw it, in root coordinates.
struct PointerState {
    std::int16_t rootX = 0;
    std::int16_t rootY = 0;
    std::uint16_t mask = 0;  // buttons and modifiers held (XCB_BUTTON_MASK_*, XCB_MOD_MASK_*)
    xcb_window_t child = XCB_NONE;  // the root's child under the pointer
};

class Connection {
public:
    // Opens `display` (none: the DISPLAY variable's); none, with why, when the server does not
    // answer or lacks an extension the backend needs (XInput 2.2, XTest, RandR, XFixes, Shape).
    static std::unique_ptr<Connection> open(const std::optional<std::string>& display,
                                            std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* raw() const { return connection_; }
    xcb_screen_t* screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }
    int screenNumber() const { return screenNumber_; }
    int fd() const { return xcb_get_file_descriptor(connection_); }
    // The server closed the connection or it broke.
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }
    // The display's name as opened (":1").
    const std::string& displayName() const { return displayName_; }

    // XInput's major opcode: its events arrive as generic events with this extension number.
    std::uint8_t inputOpcode() const { return inputOpcode_; }
    // The first event number of RandR (its screen-change notice is this plus 0).
    std::uint8_t randrEventBase() const { return randrEventBase_; }
    // RandR 1.5 and later lists monitors.
    bool hasMonitors() const { return hasMonitors_; }

    // The atom named `name`, interned on first use (a round trip); 0 when the server refuses.
    xcb_atom_t atom(const std::string& name);
    // Whether the server takes shared memory segments handed over as descriptors (MIT-SHM 1.2),
    // asked on first use (a round trip) and kept: each window's picture and the screen grab
    // ask it.
    bool sharedMemoryFds();

    // Sends what is queued.
    void flush() const { xcb_flush(connection_); }
    // Sends what is queued and waits until the server has handled it (one round trip, bounded
    // by a deadline); false when no answer came by then.
    bool sync() const;
    // Where the pointer is on the root window and which buttons and modifiers are down (one
    // round trip, bounded by a deadline); none when no answer came by then.
    std::optional<PointerState> pointer() const;

private:
    Connection() = default;

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    std::string displayName_;
    std::uint8_t inputOpcode_ = 0;
    std::uint8_t randrEventBase_ = 0;
    bool hasMonitors_ = false;
    std::optional<bool> sharedMemoryFds_;
    std::map<std::string, xcb_atom_t> atoms_;
};

// An XCB reply freed when it goes out of scope.
template <class T>
struct ReplyDeleter {
    void operator()(T* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, ReplyDeleter<T>>;

// Sends `event` as `xcb_send_event` does. XCB copies 32 bytes from the event it is handed,
// whatever its type: a shorter one (a selection notice is 24 bytes, an unmap notice 16) goes
// out padded with zeros here, not with what lies beside it in memory.
template <class EventT>
xcb_void_cookie_t sendEvent(xcb_connection_t* connection, bool propagate,
                            xcb_window_t destination, std::uint32_t eventMask,
                            const EventT& event) {
    static_assert(std::is_trivially_copyable_v<EventT> && sizeof(EventT) <= 32);
    char bytes[32] = {};
    std::memcpy(bytes, &event, sizeof event);
    return xcb_send_event(connection, propagate ? 1 : 0, destination, eventMask, bytes);
}

}  // namespace platform::x11
