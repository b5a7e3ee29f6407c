/*
 * Answers modifier queries from the installed source, or with 0, no flag held, while none is
 * installed.
 */
#include "Platform/input/EventSource.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<EventSource*> installedSource{nullptr};

class NoEventSource final : public EventSource {
public:
    std::uint64_t modifierFlags(StateID) const override { return 0; }
};

}  // namespace

EventSource& EventSource::shared() {
    if (EventSource* source = installedSource.load()) return *source;
    // Never deleted, so a thread still asking during exit finds it alive.
    static NoEventSource& none = *new NoEventSource;
    return none;
}

void EventSource::install(EventSource* source) {
    installedSource.store(source);
}

}  // namespace platform
