/*
 * Plays a text program that pastes from the clipboard, on an X connection of its own. open() makes
 * the window and gives it the focus; after that nothing happens by itself, as events are handled
 * only inside pastes(). A paste takes two events: the key press asks for the selection, and the
 * later SelectionNotify brings the answer, so a caller may have to call pastes() repeatedly until
 * the paste appears.
 */
#include "Platform/x11/testing/TextClient.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Platform/x11/X11Connection.h"
#include "Platform/x11/testing/Xvfb.h"

namespace platform::x11::testing {

namespace {

xcb_atom_t intern(xcb_connection_t* c, const std::string& name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_NONE};
}

}  // namespace

std::unique_ptr<TextClient> TextClient::open(const std::string& display,
                                             const std::string& windowClass) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns a connection object even when it fails, and that object too must be
    // released with xcb_disconnect.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    std::unique_ptr<TextClient> made(new TextClient);
    made->connection_ = c;
    made->clipboard_ = intern(c, "CLIPBOARD");
    made->utf8_ = intern(c, "UTF8_STRING");
    made->landing_ = intern(c, "PASTED");
    made->vKey_ = Client::keyCodeOn(c, 'v');
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    made->window_ = xcb_generate_id(c);
    // Black, so that what draws over it stands out.
    const std::uint32_t values[] = {screen->black_pixel,
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, made->window_, screen->root, 0, 0,
                      screen->width_in_pixels, screen->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    std::string instance = windowClass;
    std::transform(instance.begin(), instance.end(), instance.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // WM_CLASS holds two strings, each ended by a null: "Editor" gives "editor", null, "Editor",
    // null, 14 bytes in all.
    const std::string wmClass = instance + '\0' + windowClass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, made->window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    xcb_map_window(c, made->window_);
    // The window is mapped first because the server refuses the focus to a window that is not
    // viewable.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, made->window_, XCB_CURRENT_TIME);
    // The reply comes only after the server has handled the requests before it, so the window
    // exists once open() returns.
    Reply<xcb_get_input_focus_reply_t> synced(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return made;
}

TextClient::~TextClient() {
    if (connection_) xcb_disconnect(connection_);
}

const std::vector<TextClient::Paste>& TextClient::pastes() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (press->detail == vKey_ && (press->state & XCB_MOD_MASK_CONTROL)) {
                // The chord is kept here because the SelectionNotify that ends the paste does not
                // carry it.
                pendingChord_ = (press->state & XCB_MOD_MASK_SHIFT) ? "ctrl+shift+v" : "ctrl+v";
                // The owner is asked to put the text in the `landing_` property of this window.
                // The flush below sends the request at once, since polling for events does not
                // write out buffered requests.
                xcb_convert_selection(connection_, window_, clipboard_, utf8_, landing_,
                                      press->time);
                xcb_flush(connection_);
            }
        } else if (type == XCB_SELECTION_NOTIFY) {
            const auto* notice = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            Paste paste{pendingChord_, {}};
            // No property means the conversion was refused; the paste is still recorded, with
            // empty text.
            if (notice->property != XCB_NONE) {
                // The length counts four-byte units, so up to 65536 * 4 = 262144 bytes are read;
                // the 1 asks the server to delete the property once it is read to its end.
                Reply<xcb_get_property_reply_t> value(
                    xcb_get_property_reply(connection_,
                                           xcb_get_property(connection_, 1, window_, landing_,
                                                            XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                                           nullptr));
                if (value)
                    paste.text.assign(
                        static_cast<const char*>(xcb_get_property_value(value.get())),
                        static_cast<std::size_t>(xcb_get_property_value_length(value.get())));
            }
            pastes_.push_back(std::move(paste));
        }
        std::free(event);
    }
    return pastes_;
}

}  // namespace platform::x11::testing
