#include "Platform/sim/Journal.h"

#include "Platform/runtime/Clock.h"

namespace platform::sim {

void Journal::record(Effect effect) {
    Clock& clock = Clock::shared();
    JournalEntry entry{clock.uptime(), clock.now(), std::move(effect)};
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<JournalEntry> Journal::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void Journal::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace platform::sim
