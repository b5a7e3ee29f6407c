/*
 * Routes posts to the installed poster through an atomic pointer; while none is installed, a
 * fallback drops them.
 */
#include "Platform/input/EventPost.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<EventPost*> installedPoster{nullptr};

class NoEventPost final : public EventPost {
public:
    void postEvent(const Event&, Location) override {}
};

}  // namespace

EventPost& EventPost::shared() {
    if (EventPost* poster = installedPoster.load()) return *poster;
    // Allocated once and never deleted, so a reference handed out earlier stays valid even during
    // static destruction.
    static NoEventPost& none = *new NoEventPost;
    return none;
}

std::optional<Event> EventPost::makeKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    Event event;
    event.type = keyDown ? EventType::keyDown : EventType::keyUp;
    event.keyCode = keyCode;
    return event;
}

void EventPost::install(EventPost* poster) {
    installedPoster.store(poster);
}

}  // namespace platform
