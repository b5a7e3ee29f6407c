#include "Platform/x11/X11Connection.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <initializer_list>

#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

std::unique_ptr<Connection> Connection::open(const std::optional<std::string>& display,
                                             std::string& error) {
    std::string name = display.value_or("");
    if (name.empty()) {
        const char* variable = std::getenv("DISPLAY");
        name = variable ? variable : "";
    }
    if (name.empty()) {
        error = "DISPLAY is not set";
        return nullptr;
    }
    int screenNumber = 0;
    xcb_connection_t* raw = xcb_connect(name.c_str(), &screenNumber);
    std::unique_ptr<Connection> made(new Connection);
    made->connection_ = raw;
    made->displayName_ = name;
    if (xcb_connection_has_error(raw)) {
        error = "no X server answers on display " + name;
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(raw));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) {
        error = "display " + name + " has no screen " + std::to_string(screenNumber);
        return nullptr;
    }
    made->screen_ = screens.data;
    made->screenNumber_ = screenNumber;

    // Every extension's presence is asked at once, then one round trip with a deadline: once its
    // reply is in, so are the earlier ones, and reading an extension's data waits for nothing
    // (MIT-SHM's included, read later by `sharedMemoryFds`).
    for (xcb_extension_t* extension :
         {&xcb_input_id, &xcb_test_id, &xcb_randr_id, &xcb_xfixes_id, &xcb_shape_id, &xcb_shm_id})
        xcb_prefetch_extension_data(raw, extension);
    if (!made->sync()) {
        error = "the X server on " + name + " does not answer";
        return nullptr;
    }

    const xcb_query_extension_reply_t* input = xcb_get_extension_data(raw, &xcb_input_id);
    Reply<xcb_input_xi_query_version_reply_t> inputVersion;
    if (input && input->present)
        inputVersion = waitReply<xcb_input_xi_query_version_reply_t>(
            raw, xcb_input_xi_query_version(raw, 2, 2), waitDeadline(kReplySeconds));
    if (!inputVersion || (inputVersion->major_version == 2 && inputVersion->minor_version < 2)) {
        error = "the X server on " + name + " lacks XInput 2.2";
        return nullptr;
    }
    made->inputOpcode_ = input->major_opcode;

    const xcb_query_extension_reply_t* test = xcb_get_extension_data(raw, &xcb_test_id);
    Reply<xcb_test_get_version_reply_t> testVersion;
    if (test && test->present)
        testVersion = waitReply<xcb_test_get_version_reply_t>(raw, xcb_test_get_version(raw, 2, 2),
                                                              waitDeadline(kReplySeconds));
    if (!testVersion) {
        error = "the X server on " + name + " lacks XTest";
        return nullptr;
    }

    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(raw, &xcb_randr_id);
    Reply<xcb_randr_query_version_reply_t> randrVersion;
    if (randr && randr->present)
        randrVersion = waitReply<xcb_randr_query_version_reply_t>(
            raw, xcb_randr_query_version(raw, 1, 5), waitDeadline(kReplySeconds));
    if (!randrVersion) {
        error = "the X server on " + name + " lacks RandR";
        return nullptr;
    }
    made->randrEventBase_ = randr->first_event;
    made->hasMonitors_ = randrVersion->major_version > 1 || randrVersion->minor_version >= 5;

    // XFixes answers nothing until its version is asked.
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(raw, &xcb_xfixes_id);
    Reply<xcb_xfixes_query_version_reply_t> fixesVersion;
    if (fixes && fixes->present)
        fixesVersion = waitReply<xcb_xfixes_query_version_reply_t>(
            raw, xcb_xfixes_query_version(raw, 5, 0), waitDeadline(kReplySeconds));
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(raw, &xcb_shape_id);
    if (!fixesVersion || fixesVersion->major_version < 2 || !shape || !shape->present) {
        error = "the X server on " + name + " lacks XFixes 2 or Shape";
        return nullptr;
    }
    return made;
}

Connection::~Connection() {
    if (connection_) xcb_disconnect(connection_);
}

xcb_atom_t Connection::atom(const std::string& name) {
    if (auto it = atoms_.find(name); it != atoms_.end()) return it->second;
    // A server that stops answering leaves the atom unknown (0), asked again at the next use.
    const Reply<xcb_intern_atom_reply_t> reply = waitReply<xcb_intern_atom_reply_t>(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        waitDeadline(kReplySeconds));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    if (atom != XCB_ATOM_NONE) atoms_[name] = atom;
    return atom;
}

bool Connection::sharedMemoryFds() {
    if (sharedMemoryFds_) return *sharedMemoryFds_;
    bool offered = false;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm && shm->present) {
        const Reply<xcb_shm_query_version_reply_t> version =
            waitReply<xcb_shm_query_version_reply_t>(
                connection_, xcb_shm_query_version(connection_), waitDeadline(kReplySeconds));
        // No answer (a server that stopped or a broken connection): not offered this time,
        // asked again at the next use.
        if (!version) return false;
        offered = version->major_version > 1 ||
                  (version->major_version == 1 && version->minor_version >= 2);
    }
    if (!broken()) sharedMemoryFds_ = offered;
    return offered;
}

bool Connection::sync() const {
    const Reply<xcb_get_input_focus_reply_t> reply = waitReply<xcb_get_input_focus_reply_t>(
        connection_, xcb_get_input_focus(connection_), waitDeadline(kReplySeconds));
    return reply != nullptr;
}

std::optional<PointerState> Connection::pointer() const {
    const Reply<xcb_query_pointer_reply_t> reply = waitReply<xcb_query_pointer_reply_t>(
        connection_, xcb_query_pointer(connection_, root()), waitDeadline(kReplySeconds));
    if (!reply) return std::nullopt;
    return PointerState{reply->root_x, reply->root_y, reply->mask, reply->child};
}

}  // namespace platform::x11
