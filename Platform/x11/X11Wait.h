#pragma once

// Replies with a deadline. XCB waits for a reply as long as the server takes; a window manager
// or a server that stops answering would hold the calling thread for good. These wait on the
// connection's socket until the reply, an error or the deadline, whichever comes first. Real
// time (the steady clock), so a test's manual clock does not hold a deadline back.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/x11/X11Connection.h"

namespace platform::x11 {

using WaitClock = std::chrono::steady_clock;

// `seconds` from now.
WaitClock::time_point waitDeadline(double seconds);

// The raw reply of request `sequence`, or null: an error came back (`error`, when given, is set
// to its code), the deadline passed or the connection broke. The caller frees the reply.
void* replyBefore(xcb_connection_t* connection, unsigned int sequence,
                  WaitClock::time_point deadline, int* error = nullptr);

// The typed reply of a cookie, freed with it.
template <class ReplyT, class Cookie>
Reply<ReplyT> waitReply(xcb_connection_t* connection, Cookie cookie,
                        WaitClock::time_point deadline, int* error = nullptr) {
    return Reply<ReplyT>(static_cast<ReplyT*>(replyBefore(connection, cookie.sequence, deadline, error)));
}

// How long a plain round trip may take: each is quick, this only bounds a server (or a window
// manager holding it) that stopped answering.
inline constexpr double kReplySeconds = 2;
// An image's pixels travel with its reply: a whole screen's are larger.
inline constexpr double kImageReplySeconds = 10;

// The reply XCB's own `xcb_*_reply(connection, cookie, nullptr)` gives (the caller frees it;
// null on an error), waited for at most `seconds`.
template <class ReplyT, class Cookie>
ReplyT* replyWithin(xcb_connection_t* connection, Cookie cookie, double seconds = kReplySeconds) {
    return static_cast<ReplyT*>(replyBefore(connection, cookie.sequence, waitDeadline(seconds)));
}

// Waits until `done` holds, reading events from the connection as they come (each handed to
// `onEvent`, then freed); false at the deadline or when the connection broke. `done` is asked
// first and after every event or quiet interval of at most `recheckSeconds`.
template <class Done, class OnEvent>
bool waitFor(Connection& connection, WaitClock::time_point deadline, double recheckSeconds,
             Done&& done, OnEvent&& onEvent);

// Waits for readable data on `fd` until the deadline or `atMostSeconds`; false when none came.
bool waitReadable(int fd, WaitClock::time_point deadline, double atMostSeconds);

template <class Done, class OnEvent>
bool waitFor(Connection& connection, WaitClock::time_point deadline, double recheckSeconds,
             Done&& done, OnEvent&& onEvent) {
    for (;;) {
        if (done()) return true;
        if (connection.broken() || WaitClock::now() >= deadline) return false;
        connection.flush();
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection.raw())) {
            any = true;
            onEvent(event);
            std::free(event);
        }
        if (!any) waitReadable(connection.fd(), deadline, recheckSeconds);
    }
}

// Text properties: a property's bytes read within the deadline (empty when it is not set or
// not of `type`; XCB_ATOM_ANY takes any type).
std::string readTextProperty(Connection& connection, xcb_window_t window, xcb_atom_t property,
                             xcb_atom_t type, WaitClock::time_point deadline);
// A 32-bit property as numbers (empty when not set).
std::vector<std::uint32_t> readCardinals(Connection& connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type,
                                         WaitClock::time_point deadline);

}  // namespace platform::x11
