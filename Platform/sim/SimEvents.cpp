#include "Platform/sim/SimEvents.h"

#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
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
        EventMonitor::deliverGlobal(event);
        return std::nullopt;
    }
    auto& app = Application::shared();
    auto previous = app.currentEvent();
    app.setCurrentEvent(event);
    auto left = EventMonitor::deliverLocal(event);
    if (left) SimWindowEvents::deliver(*left);
    app.setCurrentEvent(previous);
    return left;
}

std::optional<Event> SimEvents::post(EventType type, Target target, std::uint16_t keyCode) {
    return post(make(type, keyCode), target);
}

}  // namespace platform::sim
