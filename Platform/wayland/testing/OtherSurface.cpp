/*
 * Opens a second Wayland connection, puts a layer surface over the whole output and records the
 * input the compositor gives it. The listeners below are plain functions that cast their `data`
 * back to the object and call its small setters. After `open` nothing reads the connection in the
 * background; `presses`, `keys` and `hasKeyboard` each make a round trip first, and the pending
 * events are handled in it.
 */
#include "Platform/wayland/testing/OtherSurface.h"

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandShm.h"
#include "Platform/wayland/testing/Sway.h"
#include "wayland/wlr-layer-shell-unstable-v1-client.h"

namespace platform::wayland::testing {

namespace {

constexpr std::uint32_t kOtherSurfaceColor = 0xFF305030u;  // opaque dark green

// `data` is the address given when the listener was added, so the object must not move; `open`
// keeps it on the heap for that reason.
void otherConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                    std::uint32_t width, std::uint32_t height) {
    static_cast<OtherSurface*>(data)->configured(layer, serial, width, height);
}
void otherClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kOtherLayer = {otherConfigure, otherClosed};

void otherButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t state) {
    // The release is ignored, so one click counts once.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) static_cast<OtherSurface*>(data)->pressed();
}
void otherEnter(void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void otherLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void otherMotion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void otherAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void otherFrame(void*, wl_pointer*) {}
void otherAxisSource(void*, wl_pointer*, std::uint32_t) {}
void otherAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void otherAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
// The entries are matched by position to the fields of `wl_pointer_listener`. The last two events
// take the same parameters, so one empty function serves both.
const wl_pointer_listener kOtherPointer = {
    otherEnter, otherLeave,      otherMotion,   otherButton,       otherAxis,
    otherFrame, otherAxisSource, otherAxisStop, otherAxisDiscrete, otherAxisDiscrete};

// The descriptor belongs to the receiver, and each keymap event would leak one if it stayed open.
// The map is not needed, since keys are kept as raw codes.
void otherKeymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
    ::close(fd);
}
void otherKeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
    static_cast<OtherSurface*>(data)->keyboardFocused(true);
}
void otherKeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
    static_cast<OtherSurface*>(data)->keyboardFocused(false);
}
void otherKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
              std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<OtherSurface*>(data)->keyPressed(key);
}
void otherModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t, std::uint32_t) {}
void otherRepeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kOtherKeyboard = {otherKeymap, otherKeyboardEnter, otherKeyboardLeave,
                                             otherKey,    otherModifiers,     otherRepeat};

}  // namespace

// Each early return destroys the half-made object, and the destructor copes with members that are
// still null.
std::unique_ptr<OtherSurface> OtherSurface::open(const Sway& sway, std::string& why,
                                                 bool takesKeys) {
    std::unique_ptr<OtherSurface> made(new OtherSurface);
    made->connection_ = Connection::open((sway.runtimeDir() / sway.display()).string(), why);
    if (!made->connection_) return nullptr;
    Connection& c = *made->connection_;
    if (!c.layerShell || !c.seat || !c.shm) {
        why = "the compositor offers no layer shell, seat or shared memory";
        return nullptr;
    }
    made->pointer_ = wl_seat_get_pointer(c.seat);
    wl_pointer_add_listener(made->pointer_, &kOtherPointer, made.get());
    made->surface_ = wl_compositor_create_surface(c.compositor);
    made->layer_ = zwlr_layer_shell_v1_get_layer_surface(c.layerShell, made->surface_, nullptr,
                                                         ZWLR_LAYER_SHELL_V1_LAYER_TOP, "other");
    zwlr_layer_surface_v1_add_listener(made->layer_, &kOtherLayer, made.get());
    // No size is set, and with all four edges anchored the compositor chooses one that fills the
    // output.
    zwlr_layer_surface_v1_set_anchor(
        made->layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // With -1 the surface is not pushed aside by space that panels reserve, so it really covers
    // the whole output.
    zwlr_layer_surface_v1_set_exclusive_zone(made->layer_, -1);
    if (takesKeys) {
        made->keyboard_ = wl_seat_get_keyboard(c.seat);
        wl_keyboard_add_listener(made->keyboard_, &kOtherKeyboard, made.get());
        zwlr_layer_surface_v1_set_keyboard_interactivity(made->layer_, 1);
    }
    // The first commit carries no buffer, as the protocol demands: it asks for the configure
    // event, and a picture may be attached only after that has been acknowledged.
    wl_surface_commit(made->surface_);
    OtherSurface* self = made.get();
    // `configured` runs inside this dispatch and sets both sizes; the wait ends after five seconds
    // without them.
    if (!c.dispatchUntil([self] { return self->width_ > 0 && self->height_ > 0; }, 5)) {
        why = "the compositor never gave the other surface its size";
        return nullptr;
    }
    const int width = static_cast<int>(made->width_);
    const int height = static_cast<int>(made->height_);
    made->buffer_ = ShmBuffer::make(c.shm, width, height);
    if (!made->buffer_) {
        why = "no buffer for the other surface";
        return nullptr;
    }
    // The cast comes before the product, so the count is computed as `size_t`: 1280 by 720 gives
    // 921600 pixels.
    std::fill(made->buffer_->pixels(),
              made->buffer_->pixels() + static_cast<std::size_t>(width) * height,
              kOtherSurfaceColor);
    wl_surface_attach(made->surface_, made->buffer_->buffer(), 0, 0);
    wl_surface_damage_buffer(made->surface_, 0, 0, width, height);
    wl_surface_commit(made->surface_);
    // After the round trip the compositor has handled the commit, so a test may send input at
    // once.
    if (!c.roundtrip()) {
        why = "the compositor never answered the other surface's first picture";
        return nullptr;
    }
    return made;
}

// The layer role goes before the surface it was given to. The round trip lets the compositor
// handle these requests before the pixels they used are released.
OtherSurface::~OtherSurface() {
    if (pointer_) wl_pointer_destroy(pointer_);
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (layer_) zwlr_layer_surface_v1_destroy(layer_);
    if (surface_) wl_surface_destroy(surface_);
    if (connection_) connection_->roundtrip();
    buffer_.reset();
}

// The acknowledgement has to precede the commit that carries the buffer. A later configure only
// records the new size; the picture is not drawn again.
void OtherSurface::configured(zwlr_layer_surface_v1* layer, std::uint32_t serial,
                              std::uint32_t width, std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    width_ = width;
    height_ = height;
}

// The round trip delivers what the compositor sent before its reply, so presses made earlier are
// already counted.
int OtherSurface::presses() {
    connection_->roundtrip();
    return presses_;
}

std::vector<std::uint32_t> OtherSurface::keys() {
    connection_->roundtrip();
    return keys_;
}

bool OtherSurface::hasKeyboard() {
    connection_->roundtrip();
    return focused_;
}

}  // namespace platform::wayland::testing
