/*
 * Keeps an xkbcommon context, keymap and state for the X server's core keyboard. open() must
 * succeed before the rest is used, since it finds the device and the event number that reload()
 * and isNotice() work from. isNotice() only tells that the keymap changed; reload() is what
 * replaces it.
 */
#include "Platform/x11/X11Xkb.h"

#include "Platform/x11/X11XkbProtocol.h"
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::x11 {

XkbKeymap::~XkbKeymap() {
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

bool XkbKeymap::open(xcb_connection_t* connection) {
    connection_ = connection;
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &eventBase_, nullptr))
        return false;
    device_ = xkb_x11_get_core_keyboard_device_id(connection);
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (device_ < 0 || !context_ || !reload()) return false;
    const std::uint16_t notices =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t parts = 0xFF;
    xcb_xkb_select_events(connection, static_cast<xcb_xkb_device_spec_t>(device_), notices, 0,
                          notices, parts, parts, nullptr);
    return true;
}

bool XkbKeymap::reload() {
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = stateFrom_ == State::server
                           ? xkb_x11_state_new_from_device(keymap, connection_, device_)
                           : xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    // The old pair is released only once both new objects exist, so a failed read leaves it
    // usable. After a successful one, pointers taken earlier from keymap() or state() are stale
    // unless their holder took a reference.
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

bool XkbKeymap::isNotice(const xcb_generic_event_t& event, bool& changed) const {
    changed = false;
    // The extension sends its events under one number and tells them apart by `xkbType`; the mask
    // drops the bit that marks events sent by another client.
    if ((event.response_type & 0x7F) != eventBase_) return false;
    const auto kind = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t&>(event).xkbType;
    changed = kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY;
    return true;
}

}  // namespace platform::x11
