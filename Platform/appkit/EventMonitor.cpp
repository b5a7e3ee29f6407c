#include "Platform/appkit/EventMonitor.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Platform/runtime/ResetHooks.h"

namespace platform {

namespace {

struct Entry {
    EventMonitor::Token token = 0;
    EventMask mask = 0;
    bool global = false;
    // Shared, so that a handler removed while an event is delivered stays alive until it returns.
    std::shared_ptr<EventMonitor::GlobalHandler> onGlobal;
    std::shared_ptr<EventMonitor::LocalHandler> onLocal;
};

struct Registry {
    std::vector<Entry> entries;
    EventMonitor::Token next = 1;
};

Registry& registry() {
    static Registry& shared = *[] {
        auto* made = new Registry;
        ResetHooks::add("platform.EventMonitor", [made] { made->entries.clear(); });
        return made;
    }();
    return shared;
}

bool installed(EventMonitor::Token token) {
    const auto& entries = registry().entries;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.token == token; });
}

bool matches(const Entry& entry, const Event& event) {
    return (entry.mask & eventMaskFor(event.type)) != 0;
}

}  // namespace

EventMonitor::Token EventMonitor::addGlobalMonitor(EventMask mask, GlobalHandler handler) {
    Registry& r = registry();
    Entry entry{r.next++, mask, true, std::make_shared<GlobalHandler>(std::move(handler)), nullptr};
    r.entries.push_back(std::move(entry));
    return r.entries.back().token;
}

EventMonitor::Token EventMonitor::addLocalMonitor(EventMask mask, LocalHandler handler) {
    Registry& r = registry();
    Entry entry{r.next++, mask, false, nullptr, std::make_shared<LocalHandler>(std::move(handler))};
    r.entries.push_back(std::move(entry));
    return r.entries.back().token;
}

void EventMonitor::removeMonitor(Token token) {
    std::erase_if(registry().entries, [&](const Entry& e) { return e.token == token; });
}

void EventMonitor::deliverGlobal(const Event& event) {
    // A copy: handlers may add or remove monitors; one removed before its turn is skipped.
    const std::vector<Entry> entries = registry().entries;
    for (const Entry& entry : entries) {
        if (!entry.global || !matches(entry, event) || !installed(entry.token)) continue;
        if (*entry.onGlobal) (*entry.onGlobal)(event);
    }
}

std::optional<Event> EventMonitor::deliverLocal(const Event& event) {
    std::optional<Event> current = event;
    const std::vector<Entry> entries = registry().entries;
    for (const Entry& entry : entries) {
        if (entry.global || !matches(entry, *current) || !installed(entry.token)) continue;
        if (!*entry.onLocal) continue;
        current = (*entry.onLocal)(*current);
        if (!current) return std::nullopt;
    }
    return current;
}

std::size_t EventMonitor::count() { return registry().entries.size(); }

EventMask EventMonitor::globalMask() {
    EventMask mask = 0;
    for (const Entry& entry : registry().entries)
        if (entry.global) mask |= entry.mask;
    return mask;
}

}  // namespace platform
