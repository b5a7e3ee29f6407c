#include "Platform/x11/X11Connection.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstdlib>

#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

// Interning is one quick round trip; this only bounds a server that stopped answering.
constexpr double kAtomReplySeconds = 2;

}  // namespace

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

    const xcb_query_extension_reply_t* input = xcb_get_extension_data(raw, &xcb_input_id);
    Reply<xcb_input_xi_query_version_reply_t> inputVersion;
    if (input && input->present)
        inputVersion.reset(
            xcb_input_xi_query_version_reply(raw, xcb_input_xi_query_version(raw, 2, 2), nullptr));
    if (!inputVersion || (inputVersion->major_version == 2 && inputVersion->minor_version < 2)) {
        error = "the X server on " + name + " lacks XInput 2.2";
        return nullptr;
    }
    made->inputOpcode_ = input->major_opcode;

    const xcb_query_extension_reply_t* test = xcb_get_extension_data(raw, &xcb_test_id);
    Reply<xcb_test_get_version_reply_t> testVersion;
    if (test && test->present)
        testVersion.reset(
            xcb_test_get_version_reply(raw, xcb_test_get_version(raw, 2, 2), nullptr));
    if (!testVersion) {
        error = "the X server on " + name + " lacks XTest";
        return nullptr;
    }

    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(raw, &xcb_randr_id);
    Reply<xcb_randr_query_version_reply_t> randrVersion;
    if (randr && randr->present)
        randrVersion.reset(
            xcb_randr_query_version_reply(raw, xcb_randr_query_version(raw, 1, 5), nullptr));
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
        fixesVersion.reset(
            xcb_xfixes_query_version_reply(raw, xcb_xfixes_query_version(raw, 5, 0), nullptr));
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
        waitDeadline(kAtomReplySeconds));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    if (atom != XCB_ATOM_NONE) atoms_[name] = atom;
    return atom;
}

bool Connection::sharedMemoryFds() {
    if (sharedMemoryFds_) return *sharedMemoryFds_;
    bool offered = false;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm && shm->present) {
        Reply<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr));
        offered = version && (version->major_version > 1 ||
                              (version->major_version == 1 && version->minor_version >= 2));
    }
    // A broken connection answers nothing: asked again once it is back (it never is).
    if (!broken()) sharedMemoryFds_ = offered;
    return offered;
}

void Connection::sync() const {
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace platform::x11
