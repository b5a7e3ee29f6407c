/*
 * Builds input events and routes them to one of two places. Events for another application go to
 * the global monitors; events for this one are stamped with a target window, shown to the local
 * monitors and, if these let them through, delivered to the window.
 */
#include "Platform/sim/SimEvents.h"

#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimWindowEvents.h"

namespace platform::sim {

Event SimEvents::make(EventType type, std::uint16_t keyCode, std::uint64_t flags) {
    Event event;
    event.type = type;
    event.location = Desktop::current().pointerInDisplaySpace();
    event.flags = flags;
    event.keyCode = keyCode;
    event.timestamp = Clock::shared().uptime();
    return event;
}

std::optional<Event> SimEvents::post(const Event& event, Target target) {
    if (target == Target::otherApplication) {
        // This path leaves the application's current event alone.
        SimWindowEvents::trackPointer(event);
        EventMonitor::deliverGlobal(event);
        return std::nullopt;
    }
    auto& app = Application::shared();
    auto previous = app.currentEvent();
    Event stamped = event;
    // A click is for the frontmost window of ours under the pointer that takes clicks.
    const auto screens = Screen::screens();
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    // Event locations grow downwards from the top and window frames upwards. With a top of 900, an
    // event at y 100 becomes 800; in a window whose frame starts at y 600 it is then at 200.
    const Point global{event.location.x, top - event.location.y};
    const bool isKey = event.type == EventType::keyDown || event.type == EventType::keyUp ||
                       event.type == EventType::flagsChanged;
    // A key is for the key window, wherever the pointer is.
    if (Window* key = app.keyWindow(); isKey && key && key->isVisible()) {
        stamped.windowNumber = key->windowNumber();
        stamped.locationInWindow = {global.x - key->frame().minX(),
                                    global.y - key->frame().minY()};
    }
    for (Window* window : app.orderedWindows()) {
        if (isKey) break;
        if (!window->isVisible() || window->ignoresMouseEvents() ||
            !window->frame().contains(global))
            continue;
        stamped.windowNumber = window->windowNumber();
        stamped.locationInWindow = {global.x - window->frame().minX(),
                                    global.y - window->frame().minY()};
        break;
    }
    app.setCurrentEvent(stamped);
    auto left = EventMonitor::deliverLocal(stamped);
    if (left) SimWindowEvents::deliver(*left);
    // Putting back the earlier event, not clearing it, lets a post made while another event is
    // handled return to that one.
    app.setCurrentEvent(previous);
    return left;
}

std::optional<Event> SimEvents::post(EventType type, Target target, std::uint16_t keyCode) {
    return post(make(type, keyCode), target);
}

}  // namespace platform::sim
