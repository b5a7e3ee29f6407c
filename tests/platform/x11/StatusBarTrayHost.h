/*
 * Plays the panel's side of the system tray protocol over an X connection of its own. The
 * constructor makes the window, takes the selection and announces the tray; after that, nothing
 * happens by itself, as there is no thread. Dock requests wait in the connection's queue until a
 * test calls `docked()`, which handles them and returns the icons so far. Changes end with a round
 * trip to the server, so a test can look at their effect from another connection straight away.
 */
#pragma once

// A system tray of a test's own, for the status item's tests.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/x11/X11Connection.h"

namespace platform::x11 {

// A panel's tray as a desktop runs one: it owns the tray selection, takes the icons that ask to
// dock into its own window, side by side, at 24 pixels, and shows them.
class StatusBarTrayHost {
public:
    explicit StatusBarTrayHost(const std::string& display, std::uint32_t background = 0x303438) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        // The values must follow the order of the mask's bits: background, override-redirect,
        // event mask. Override-redirect keeps a window manager from framing or moving the tray.
        const std::uint32_t values[] = {background, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 1600, 0, 320, 32, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection_, window_);
        selection_ = atom("_NET_SYSTEM_TRAY_S0");
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
        // Ownership comes before the announcement, because a client that hears it looks up the
        // selection's owner to find the tray.
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        // Told to every client: a tray manager is here.
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = root_;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection_;
        manager.data.data32[2] = window_;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        syncServer();
    }
    // Disconnecting destroys the tray's window and gives up the selection. Docked icons survive,
    // as the save set returns them to the root.
    ~StatusBarTrayHost() { xcb_disconnect(connection_); }
    StatusBarTrayHost(const StatusBarTrayHost&) = delete;
    StatusBarTrayHost& operator=(const StatusBarTrayHost&) = delete;

    // Handles the dock requests that came; the icons docked so far.
    const std::vector<xcb_window_t>& docked() {
        // Polling does not wait, so a test expecting an icon has to call this repeatedly. The list
        // only grows: an icon that goes away later stays in it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit marks events sent by another client, as dock requests are: 0xA1 becomes
            // 0x21, a client message.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (m->type == opcode_ && m->data.data32[1] == 0) dock(m->data.data32[2]);
            }
            std::free(event);
        }
        return docked_;
    }
    xcb_window_t window() const { return window_; }
    // Publishes the icons' foreground colour (0xRRGGBB) as trays do.
    void setForeground(std::uint32_t rgb) {
        // Four colours of three channels, all set to the same one. Multiplying by 0x101 widens 8
        // bits to 16: 0xFF becomes 0xFFFF and 0x30 becomes 0x3030.
        std::uint32_t colors[12];
        for (int i = 0; i < 12; i += 3) {
            colors[i] = ((rgb >> 16) & 0xFF) * 0x101;
            colors[i + 1] = ((rgb >> 8) & 0xFF) * 0x101;
            colors[i + 2] = (rgb & 0xFF) * 0x101;
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_,
                            atom("_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 32, 12, colors);
        syncServer();
    }

private:
    void syncServer() {
        // The server handles a connection's requests in order, so once this reply is here,
        // everything sent before it has been done.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    xcb_atom_t atom(const std::string& name) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    void dock(xcb_window_t icon) {
        // Must precede the reparenting, so that the icon is never inside the tray without this
        // protection.
        xcb_change_save_set(connection_, XCB_SET_MODE_INSERT, icon);
        // Counted before the icon is added: the first sits at 8, the second at 36, leaving 4
        // pixels between them. The 320 pixel window holds eleven, the last ending at 312.
        const auto x = static_cast<std::int16_t>(8 + 28 * docked_.size());
        xcb_reparent_window(connection_, icon, window_, x, 4);
        const std::uint32_t size[] = {24, 24};
        xcb_configure_window(connection_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             size);
        xcb_map_window(connection_, icon);
        syncServer();
        docked_.push_back(icon);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0, window_ = 0;
    xcb_atom_t selection_ = 0, opcode_ = 0;
    std::vector<xcb_window_t> docked_;
};

}  // namespace platform::x11
