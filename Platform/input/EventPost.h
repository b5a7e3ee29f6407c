#pragma once

// Posting a synthesized event into the input stream: at the HID level (as if a device sent it;
// session taps see it too) or at the session level. Any thread.

#include "Platform/input/Event.h"

namespace platform {

class EventPost {
public:
    enum class Location { hid, session };

    virtual ~EventPost() = default;
    static EventPost& shared();
    // Not owned; null goes back to a machine that drops every post.
    static void install(EventPost* poster);

    static void post(const Event& event, Location location) { shared().postEvent(event, location); }

    virtual void postEvent(const Event& event, Location location) = 0;
};

}  // namespace platform
