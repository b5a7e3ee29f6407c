#pragma once

// Posting a synthesized event into the input stream: at the HID level (as if a device sent it;
// session taps see it too) or at the session level. Any thread.

#include <cstdint>
#include <memory>
#include <optional>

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

    // A key press or release of `keyCode`, no flags, ready to post; absent when the system
    // cannot make one.
    static std::optional<Event> keyboardEvent(std::uint16_t keyCode, bool keyDown) {
        return shared().makeKeyboardEvent(keyCode, keyDown);
    }

    // Kept by what is about to post keys that answer the user's last act (a pill's keys, right
    // after the ring's close): while any copy of one lives, a backend that hands the keys typed
    // after that close on to the program in focus itself (Wayland) keeps them, so that they
    // follow the posts; it waits a bounded time. Any thread; null where nothing waits.
    using PostsComing = std::shared_ptr<const void>;
    static PostsComing postsComing() { return shared().promisePosts(); }

    virtual void postEvent(const Event& event, Location location) = 0;
    virtual std::optional<Event> makeKeyboardEvent(std::uint16_t keyCode, bool keyDown);
    virtual PostsComing promisePosts() { return nullptr; }
};

}  // namespace platform
