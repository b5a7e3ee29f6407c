/*
 * Keeps the recorded effects in one list behind a mutex, each stamped with the shared clock's
 * uptime and date.
 */
#include "Platform/sim/Journal.h"

#include "Platform/runtime/Clock.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

JournalEntry::JournalEntry(double uptime, Date date, Effect effect)
    : uptime(uptime), date(date), effect(std::move(effect)) {}
JournalEntry::JournalEntry(const JournalEntry& other) = default;
JournalEntry::JournalEntry(JournalEntry&& other) noexcept = default;
JournalEntry& JournalEntry::operator=(const JournalEntry& other) = default;
JournalEntry& JournalEntry::operator=(JournalEntry&& other) noexcept = default;
JournalEntry::~JournalEntry() = default;

Journal::Journal() = default;
Journal::~Journal() = default;

void Journal::record(Effect effect) {
    Clock& clock = Clock::shared();
    // The entry is built before the lock is taken, so the clock is not called with the mutex held.
    JournalEntry entry{clock.uptime(), clock.now(), std::move(effect)};
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::vector<JournalEntry> Journal::entries() const {
    // The copy is made under the lock, so a caller can walk it while other threads record.
    std::lock_guard lock(mutex_);
    return entries_;
}

void Journal::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace platform::sim
