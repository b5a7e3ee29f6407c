#include "Platform/x11/X11Wait.h"

#include <poll.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::x11 {

WaitClock::time_point waitDeadline(double seconds) {
    return WaitClock::now() +
           std::chrono::duration_cast<WaitClock::duration>(std::chrono::duration<double>(seconds));
}

bool waitReadable(int fd, WaitClock::time_point deadline, double atMostSeconds) {
    const double left = std::chrono::duration<double>(deadline - WaitClock::now()).count();
    const double wait = std::clamp(std::min(left, atMostSeconds), 0.0, 3600.0);
    pollfd watched{fd, POLLIN, 0};
    const int ms = static_cast<int>(wait * 1000) + 1;
    int got = 0;
    do {
        got = ::poll(&watched, 1, ms);
    } while (got < 0 && errno == EINTR);
    return got > 0;
}

void* replyBefore(xcb_connection_t* connection, unsigned int sequence,
                  WaitClock::time_point deadline, int* error) {
    if (error) *error = 0;
    xcb_flush(connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* failure = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, &failure)) {
            if (failure) {
                if (error) *error = failure->error_code;
                std::free(failure);
                std::free(reply);
                return nullptr;
            }
            return reply;
        }
        if (xcb_connection_has_error(connection) || WaitClock::now() >= deadline) {
            // The reply may still come: tell XCB to drop it when it does.
            xcb_discard_reply(connection, sequence);
            return nullptr;
        }
        waitReadable(xcb_get_file_descriptor(connection), deadline, 0.05);
    }
}

std::string readTextProperty(Connection& connection, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type, WaitClock::time_point deadline) {
    if (property == XCB_ATOM_NONE) return {};
    auto reply = waitReply<xcb_get_property_reply_t>(
        connection.raw(), xcb_get_property(connection.raw(), 0, window, property, type, 0, 1 << 16),
        deadline);
    if (!reply || reply->format != 8) return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<std::uint32_t> readCardinals(Connection& connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type,
                                         WaitClock::time_point deadline) {
    if (property == XCB_ATOM_NONE) return {};
    auto reply = waitReply<xcb_get_property_reply_t>(
        connection.raw(), xcb_get_property(connection.raw(), 0, window, property, type, 0, 1 << 20),
        deadline);
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<std::uint32_t>(values, values + count);
}

}  // namespace platform::x11
