#pragma once

// One connection to a Wayland compositor: the display, the globals the backend binds (each at the
// version both sides know, never above what the compositor offers), and the outputs with their
// place in the compositor's layout (`xdg_output`'s logical position and size, else the mode at
// the output's scale). Events are read and dispatched on the main thread only; any thread may
// send requests and flush. Every wait for the compositor has a deadline.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct xdg_wm_base;
struct zxdg_output_v1;
struct zxdg_output_manager_v1;
struct zxdg_decoration_manager_v1;
struct zwlr_layer_shell_v1;
struct zwlr_virtual_pointer_manager_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_screencopy_manager_v1;
struct wp_viewporter;
struct wl_event_queue;
struct xdg_activation_v1;

namespace platform::wayland {

class Connection;

struct Output {
    Connection* owner = nullptr;
    std::uint32_t name = 0;  // the global's
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    // In the compositor's layout: from its top left, y down, in logical pixels.
    Rect logical;
    bool logicalKnown = false;
    int modeWidth = 0, modeHeight = 0;
    int scale = 1;
    double refresh = 0;  // frames per second; 0 when unknown
    std::string connector;
};

class Connection {
public:
    // Connects to `display` (none: the WAYLAND_DISPLAY variable's) and reads its globals and
    // outputs; none, with why, when no compositor answers.
    static std::unique_ptr<Connection> open(const std::optional<std::string>& display,
                                            std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    int fd() const;
    const std::string& name() const { return name_; }
    bool broken() const;

    // Sends what is queued (any thread).
    void flush();
    // Sends what is queued, waiting while the compositor's socket is full (at most `seconds`):
    // the client library's own buffer is small, and a request queued when it cannot make room
    // breaks the connection. For a burst of requests, every few of them.
    void flushAll(double seconds = 1);
    // Reads what the socket holds, without waiting, and dispatches it (main thread); whether
    // any event was dispatched.
    bool readAndDispatch();
    // Dispatches what was read already (main thread).
    void dispatchPending();
    // Waits until the compositor has handled every request sent so far and its answers were
    // dispatched, at most `seconds`; false on time-out or a broken connection (main thread).
    bool roundtrip(double seconds = 2);
    // Dispatches until `done` holds, at most `seconds` (main thread).
    bool dispatchUntil(const std::function<bool()>& done, double seconds);
    // Dispatches only `queue`'s events until `done` holds, at most `seconds`; what it reads for
    // the other queues waits for their next dispatch (main thread).
    bool dispatchQueueUntil(wl_event_queue* queue, const std::function<bool()>& done,
                            double seconds);

    // Binds the global `interface` now, at `version` or the compositor's if lower: for a global
    // whose first events must find their listener (the foreign toplevels' list). Null when the
    // compositor offers none.
    void* bindNow(const std::string& interface, const void* kind, std::uint32_t version);

    // What the compositor offers: interface name → version.
    const std::map<std::string, std::uint32_t>& offered() const { return offered_; }
    std::uint32_t boundVersion(const std::string& interface) const;

    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwlr_virtual_pointer_manager_v1* virtualPointers = nullptr;
    zwp_virtual_keyboard_manager_v1* virtualKeyboards = nullptr;
    zwlr_data_control_manager_v1* dataControl = nullptr;
    zwlr_foreign_toplevel_manager_v1* toplevels = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    wp_viewporter* viewporter = nullptr;
    xdg_activation_v1* activation = nullptr;

    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
    Output* outputOf(wl_output* output) const;
    // Called (main thread) when an output comes, goes or changes.
    std::function<void()> onOutputsChanged;
    // The seat's devices as it last said.
    std::uint32_t capabilities() const { return capabilities_; }
    // Called (main thread) with the seat's capabilities when they change.
    std::function<void(std::uint32_t)> onSeatCapabilities;

    // The registry's callbacks.
    void global(std::uint32_t name, const char* interface, std::uint32_t version);
    void globalRemove(std::uint32_t name);
    void outputsChanged();
    void seatCapabilities(std::uint32_t capabilities);

private:
    Connection() = default;
    void watchOutput(Output& output);
    // The one dispatch loop of `dispatchUntil` and `dispatchQueueUntil`: `queue`'s events, or
    // the default queue's where it is null.
    bool dispatchOn(wl_event_queue* queue, const std::function<bool()>& done, double seconds);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::string name_;
    std::map<std::string, std::uint32_t> offered_;
    std::map<std::string, std::uint32_t> bound_;
    std::map<std::string, std::uint32_t> names_;  // interface → the global's name
    std::vector<std::unique_ptr<Output>> outputs_;
    std::uint32_t seatName_ = 0;
    std::uint32_t capabilities_ = 0;
};

}  // namespace platform::wayland
