#include "Platform/wayland/WaylandConnection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "wayland/viewporter-client.h"
#include "wayland/virtual-keyboard-unstable-v1-client.h"
#include "wayland/wlr-data-control-unstable-v1-client.h"
#include "wayland/wlr-foreign-toplevel-management-unstable-v1-client.h"
#include "wayland/wlr-layer-shell-unstable-v1-client.h"
#include "wayland/wlr-screencopy-unstable-v1-client.h"
#include "wayland/wlr-virtual-pointer-unstable-v1-client.h"
#include "wayland/xdg-activation-v1-client.h"
#include "wayland/xdg-decoration-unstable-v1-client.h"
#include "wayland/xdg-output-unstable-v1-client.h"
#include "wayland/xdg-shell-client.h"

namespace platform::wayland {

namespace {

using Steady = std::chrono::steady_clock;

// The versions this backend speaks of each global it binds.
struct ConnectionWanted {
    const char* interface;
    std::uint32_t version;
};
constexpr ConnectionWanted kConnectionWanted[] = {
    {"wl_compositor", 4},
    {"wl_shm", 1},
    {"wl_seat", 7},
    {"xdg_wm_base", 2},
    {"zxdg_output_manager_v1", 3},
    {"zxdg_decoration_manager_v1", 1},
    {"zwlr_layer_shell_v1", 4},
    {"zwlr_virtual_pointer_manager_v1", 2},
    {"zwp_virtual_keyboard_manager_v1", 1},
    {"zwlr_data_control_manager_v1", 2},
    {"zwlr_screencopy_manager_v1", 3},
    {"wp_viewporter", 1},
    {"xdg_activation_v1", 1},
};

void connectionGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                      std::uint32_t version) {
    static_cast<Connection*>(data)->global(name, interface, version);
}
void connectionGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    static_cast<Connection*>(data)->globalRemove(name);
}
const wl_registry_listener kConnectionRegistry = {connectionGlobal, connectionGlobalRemove};

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void outputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t refresh) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    Output& o = *static_cast<Output*>(data);
    o.modeWidth = width;
    o.modeHeight = height;
    o.refresh = refresh > 0 ? refresh / 1000.0 : 0;
}
void outputDone(void* data, wl_output*) {
    static_cast<Output*>(data)->owner->outputsChanged();
}
void outputScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(1, factor);
}
void outputName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->connector = name ? name : "";
}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kConnectionOutput = {outputGeometry, outputMode,  outputDone,
                                              outputScale,    outputName,  outputDescription};

void xdgOutputPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto& o = *static_cast<Output*>(data);
    o.logical.origin = Point(x, y);
    o.logicalKnown = true;
}
void xdgOutputSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto& o = *static_cast<Output*>(data);
    o.logical.size = Size(width, height);
    o.logicalKnown = true;
}
void xdgOutputDone(void* data, zxdg_output_v1*) {
    static_cast<Output*>(data)->owner->outputsChanged();
}
void xdgOutputName(void* data, zxdg_output_v1*, const char* name) {
    auto& o = *static_cast<Output*>(data);
    if (o.connector.empty() && name) o.connector = name;
}
void xdgOutputDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kConnectionXdgOutput = {xdgOutputPosition, xdgOutputSize,
                                                      xdgOutputDone, xdgOutputName,
                                                      xdgOutputDescription};

void seatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    static_cast<Connection*>(data)->seatCapabilities(capabilities);
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kConnectionSeat = {seatCapabilities, seatName};

void wmPing(void*, xdg_wm_base* base, std::uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kConnectionWmBase = {wmPing};

void syncDone(void* data, wl_callback* callback, std::uint32_t) {
    if (data) *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener kConnectionSync = {syncDone};

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::optional<std::string>& display,
                                             std::string& error) {
    const char* name = display ? display->c_str() : std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        error = "WAYLAND_DISPLAY is not set";
        return nullptr;
    }
    wl_display* raw = wl_display_connect(name);
    if (!raw) {
        error = std::string("cannot connect to the Wayland display ") + name;
        return nullptr;
    }
    std::unique_ptr<Connection> made(new Connection);
    made->display_ = raw;
    made->name_ = name;
    made->registry_ = wl_display_get_registry(raw);
    wl_registry_add_listener(made->registry_, &kConnectionRegistry, made.get());
    // The globals, then what the outputs and the seat say of themselves.
    if (!made->roundtrip() || !made->roundtrip()) {
        error = std::string("the Wayland display ") + name + " does not answer";
        return nullptr;
    }
    if (!made->compositor || !made->shm) {
        error = "the compositor offers no surfaces to draw in";
        return nullptr;
    }
    if (!made->layerShell) {
        error = "the compositor offers no layer shell (zwlr_layer_shell_v1)";
        return nullptr;
    }
    return made;
}

Connection::~Connection() {
    if (!display_) return;
    for (auto& o : outputs_) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        if (o->output) wl_output_destroy(o->output);
    }
    // The globals' client side (the connection's end lets the compositor forget them).
    for (void* global : {static_cast<void*>(compositor), static_cast<void*>(shm),
                         static_cast<void*>(seat), static_cast<void*>(wmBase),
                         static_cast<void*>(outputManager), static_cast<void*>(decorations),
                         static_cast<void*>(layerShell), static_cast<void*>(virtualPointers),
                         static_cast<void*>(virtualKeyboards), static_cast<void*>(dataControl),
                         static_cast<void*>(toplevels), static_cast<void*>(screencopy),
                         static_cast<void*>(viewporter), static_cast<void*>(activation),
                         static_cast<void*>(registry_)})
        if (global) wl_proxy_destroy(static_cast<wl_proxy*>(global));
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

int Connection::fd() const {
    return wl_display_get_fd(display_);
}

bool Connection::broken() const {
    return wl_display_get_error(display_) != 0;
}

std::uint32_t Connection::boundVersion(const std::string& interface) const {
    auto it = bound_.find(interface);
    return it == bound_.end() ? 0 : it->second;
}

void* Connection::bindNow(const std::string& interface, const void* kind, std::uint32_t version) {
    auto name = names_.find(interface);
    if (name == names_.end()) return nullptr;
    const std::uint32_t v = std::min(version, offered_[interface]);
    bound_[interface] = v;
    return wl_registry_bind(registry_, name->second, static_cast<const wl_interface*>(kind), v);
}

void Connection::global(std::uint32_t name, const char* interface, std::uint32_t version) {
    offered_[interface] = version;
    names_[interface] = name;
    const std::string_view which(interface);
    std::uint32_t want = 0;
    for (const auto& wanted : kConnectionWanted)
        if (which == wanted.interface) want = wanted.version;
    if (which == "wl_output") {
        auto output = std::make_unique<Output>();
        output->name = name;
        output->owner = this;
        output->output = static_cast<wl_output*>(
            wl_registry_bind(registry_, name, &wl_output_interface, std::min(version, 4u)));
        wl_output_add_listener(output->output, &kConnectionOutput, output.get());
        outputs_.push_back(std::move(output));
        watchOutput(*outputs_.back());
        return;
    }
    if (want == 0) return;
    const std::uint32_t v = std::min(version, want);
    auto bind = [&](const wl_interface* kind) { return wl_registry_bind(registry_, name, kind, v); };
    if (which == "wl_compositor") {
        compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface));
    } else if (which == "wl_shm") {
        shm = static_cast<wl_shm*>(bind(&wl_shm_interface));
    } else if (which == "wl_seat") {
        if (seat) return;  // the first seat is the user's
        seat = static_cast<wl_seat*>(bind(&wl_seat_interface));
        seatName_ = name;
        wl_seat_add_listener(seat, &kConnectionSeat, this);
    } else if (which == "xdg_wm_base") {
        wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface));
        xdg_wm_base_add_listener(wmBase, &kConnectionWmBase, this);
    } else if (which == "zxdg_output_manager_v1") {
        outputManager = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface));
        for (auto& o : outputs_) watchOutput(*o);
    } else if (which == "zxdg_decoration_manager_v1") {
        decorations =
            static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface));
    } else if (which == "zwlr_layer_shell_v1") {
        layerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface));
    } else if (which == "zwlr_virtual_pointer_manager_v1") {
        virtualPointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            bind(&zwlr_virtual_pointer_manager_v1_interface));
    } else if (which == "zwp_virtual_keyboard_manager_v1") {
        virtualKeyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            bind(&zwp_virtual_keyboard_manager_v1_interface));
    } else if (which == "zwlr_data_control_manager_v1") {
        dataControl = static_cast<zwlr_data_control_manager_v1*>(
            bind(&zwlr_data_control_manager_v1_interface));
    } else if (which == "zwlr_screencopy_manager_v1") {
        screencopy =
            static_cast<zwlr_screencopy_manager_v1*>(bind(&zwlr_screencopy_manager_v1_interface));
    } else if (which == "wp_viewporter") {
        viewporter = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface));
    } else if (which == "xdg_activation_v1") {
        activation = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface));
    } else {
        return;
    }
    bound_[interface] = v;
}

void Connection::watchOutput(Output& output) {
    if (!outputManager || output.xdg) return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(outputManager, output.output);
    zxdg_output_v1_add_listener(output.xdg, &kConnectionXdgOutput, &output);
}

void Connection::globalRemove(std::uint32_t name) {
    auto it = std::find_if(outputs_.begin(), outputs_.end(),
                           [name](const auto& o) { return o->name == name; });
    if (it == outputs_.end()) return;
    if ((*it)->xdg) zxdg_output_v1_destroy((*it)->xdg);
    wl_output_destroy((*it)->output);
    outputs_.erase(it);
    outputsChanged();
}

void Connection::outputsChanged() {
    if (onOutputsChanged) onOutputsChanged();
}

void Connection::seatCapabilities(std::uint32_t capabilities) {
    capabilities_ = capabilities;
    if (onSeatCapabilities) onSeatCapabilities(capabilities);
}

Output* Connection::outputOf(wl_output* output) const {
    for (const auto& o : outputs_)
        if (o->output == output) return o.get();
    return nullptr;
}

void Connection::flush() {
    wl_display_flush(display_);
}

void Connection::flushAll(double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
    while (wl_display_flush(display_) < 0 && errno == EAGAIN) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd p{fd(), POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
    }
}

void Connection::dispatchPending() {
    wl_display_dispatch_pending(display_);
}

bool Connection::readAndDispatch() {
    if (wl_display_prepare_read(display_) != 0) return wl_display_dispatch_pending(display_) > 0;
    wl_display_flush(display_);
    pollfd p{fd(), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN))
        wl_display_read_events(display_);
    else
        wl_display_cancel_read(display_);
    return wl_display_dispatch_pending(display_) > 0;
}

bool Connection::dispatchUntil(const std::function<bool()>& done, double seconds) {
    return dispatchOn(nullptr, done, seconds);
}

bool Connection::dispatchQueueUntil(wl_event_queue* queue, const std::function<bool()>& done,
                                    double seconds) {
    return dispatchOn(queue, done, seconds);
}

bool Connection::dispatchOn(wl_event_queue* queue, const std::function<bool()>& done,
                            double seconds) {
    const auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                              std::chrono::duration<double>(seconds));
    auto dispatchPending = [&] {
        if (queue)
            wl_display_dispatch_queue_pending(display_, queue);
        else
            wl_display_dispatch_pending(display_);
    };
    auto prepareRead = [&] {
        return queue ? wl_display_prepare_read_queue(display_, queue)
                     : wl_display_prepare_read(display_);
    };
    dispatchPending();
    while (!done()) {
        if (broken()) return false;
        while (prepareRead() != 0) dispatchPending();
        if (done()) {
            wl_display_cancel_read(display_);
            return true;
        }
        wl_display_flush(display_);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0) {
            wl_display_cancel_read(display_);
            return false;
        }
        pollfd p{fd(), POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0 && (p.revents & POLLIN)) {
            if (wl_display_read_events(display_) != 0) return false;
        } else {
            wl_display_cancel_read(display_);
            if (n < 0 && errno != EINTR) return false;
            if (p.revents & (POLLERR | POLLHUP)) return false;
        }
        dispatchPending();
    }
    return true;
}

bool Connection::roundtrip(double seconds) {
    bool done = false;
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &kConnectionSync, &done);
    if (dispatchUntil([&] { return done; }, seconds)) return true;
    // Its answer may still come: it must find nothing to write to.
    if (!done) wl_callback_set_user_data(callback, nullptr);
    return false;
}

}  // namespace platform::wayland
