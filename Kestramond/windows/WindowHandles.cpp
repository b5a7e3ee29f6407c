/*
 * Keeps accessibility elements of other programs' windows by window number, so that a caller can
 * get one without a search. learn compares the windows it is given with the kept ones and picks
 * the processes to search; scanWhenIdle puts the search off while the ring shows; scan runs it on
 * the store's own queue and files the finds through keep. `lock_` guards the collections these
 * threads share and is held only for short bookkeeping, not during a search.
 */
#include "Kestramond/windows/WindowHandles.h"

#include <utility>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/RingOnScreen.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

const bool windowHandlesResetRegistered = [] {
    platform::ResetHooks::add("WindowHandles", [] { WindowHandles::shared().reset(); });
    return true;
}();

}  // namespace

WindowHandles::WindowHandles() : queue_(kQueueLabel) {}

WindowHandles& WindowHandles::shared() {
    static auto& store = *new WindowHandles;
    return store;
}

void WindowHandles::learn(const std::vector<CensusWindow>& windows) {
    const double now = platform::Clock::shared().uptime();
    std::vector<std::pair<pid_t, std::set<std::uint32_t>>> scans;
    {
        std::lock_guard guard(lock_);
        std::map<pid_t, std::set<std::uint32_t>> groups;
        for (const auto& w : windows) groups[w.pid].insert(w.windowID);
        for (const auto& group : groups) {
            const pid_t pid = group.first;
            const std::set<std::uint32_t>& ids = group.second;
            // Drops this process's handles whose windows are no longer listed. With 11 and 12 kept
            // and 12 and 13 listed, 11 goes and 13 becomes missing. Processes without a window in
            // the call are not touched.
            std::erase_if(kept_, [&](const auto& entry) {
                return entry.second.pid == pid && !ids.count(entry.first);
            });
            std::set<std::uint32_t> missing;
            for (auto id : ids)
                if (!kept_.count(id)) missing.insert(id);
            if (auto it = missed_.find(pid); it != missed_.end())
                std::erase_if(it->second, [&](std::uint32_t id) { return !ids.count(id); });
            // One search per process at a time; the pruning above still happens while one is
            // pending.
            if (scanning_.count(pid)) continue;
            auto before = missed_.count(pid) ? missed_[pid] : std::set<std::uint32_t>{};
            std::optional<double> since;
            if (auto it = lastScan_.find(pid); it != lastScan_.end()) since = now - it->second;
            // The decision weighs the gaps against earlier misses and the seconds since the last
            // search, which are absent when there was none. The process is marked before the lock
            // is released, so a second learn cannot queue the same search.
            if (WindowPick::keepScans(missing, before, since)) {
                scanning_.insert(pid);
                scans.emplace_back(pid, std::move(missing));
            }
        }
    }
    for (auto& [pid, missing] : scans) scanWhenIdle(pid, std::move(missing), 0);
}

// Each try waits keepIdleWait first, then checks the ring on the main queue. After
// kMaxPostponements delays the search goes ahead even with the ring on screen, so it cannot be put
// off forever.
void WindowHandles::scanWhenIdle(pid_t pid, std::set<std::uint32_t> missing, int tries) {
    platform::MainQueue::asyncAfter(WindowPick::keepIdleWait, [this, pid, missing, tries] {
        if (RingOnScreen::now() && tries < kMaxPostponements) {
            scanWhenIdle(pid, missing, tries + 1);
            return;
        }
        queue_.async([this, pid, missing] { scan(pid, missing); });
    });
}

// Runs without the lock, since keep takes it for each find; handles are therefore available to
// callers before the search ends.
void WindowHandles::scan(pid_t pid, const std::set<std::uint32_t>& missing) {
    const double start = platform::Clock::shared().uptime();
    std::set<std::uint32_t> found;
    WindowManager::remoteTokenScan(pid, missing, WindowPick::keepScanBudget,
                                   [&](std::uint32_t id, const platform::AxElement& element) {
                                       keep(id, pid, element);
                                       found.insert(id);
                                   });
    const double end = platform::Clock::shared().uptime();
    auto ms = static_cast<long>((end - start) * 1000);
    {
        std::lock_guard guard(lock_);
        // The pause between searches counts from the end of this one, so a slow search does not
        // use it up.
        lastScan_[pid] = end;
        scanning_.erase(pid);
        auto& missedNow = missed_[pid];
        for (auto id : missing)
            if (!found.count(id)) missedNow.insert(id);
    }
    auto foundCount = found.size(), missingCount = missing.size();
    platform::MainQueue::async([pid, foundCount, missingCount, ms] {
        DebugLog::write([&] {
            return "[WINKEEP] pid " + std::to_string(pid) + ": " + std::to_string(foundCount) +
                   " of " + std::to_string(missingCount) +
                   " missing window handle(s) kept by a background scan in " + std::to_string(ms) +
                   " ms";
        });
    });
}

// The entry is copied out so that the element can be queried without holding the lock, as that
// call may wait on the other program. An element that fails or reports another number is stale and
// is removed; a mere pid mismatch gives none and leaves the entry.
std::optional<platform::AxElement> WindowHandles::handle(std::uint32_t windowID, pid_t pid) {
    std::optional<Kept> entry;
    {
        std::lock_guard guard(lock_);
        if (auto it = kept_.find(windowID); it != kept_.end()) entry = it->second;
    }
    if (!entry || entry->pid != pid) return std::nullopt;
    std::uint32_t number = 0;
    if (entry->elt.windowNumber(number) == platform::AxError::success && number == windowID)
        return entry->elt;
    std::lock_guard guard(lock_);
    kept_.erase(windowID);
    return std::nullopt;
}

void WindowHandles::keep(std::uint32_t windowID, pid_t pid, const platform::AxElement& element) {
    std::lock_guard guard(lock_);
    kept_[windowID] = {pid, element};
}

// Returns a copy, which the caller can read without the lock while searches go on.
std::map<std::uint32_t, WindowHandles::Kept> WindowHandles::kept() const {
    std::lock_guard guard(lock_);
    return kept_;
}

std::map<pid_t, std::set<std::uint32_t>> WindowHandles::missed() const {
    std::lock_guard guard(lock_);
    return missed_;
}

bool WindowHandles::isScanning(pid_t pid) const {
    std::lock_guard guard(lock_);
    return scanning_.count(pid) > 0;
}

// Clearing the scan times and marks along with the handles lets the next learn treat each process
// as never searched.
void WindowHandles::reset() {
    std::lock_guard guard(lock_);
    kept_.clear();
    lastScan_.clear();
    missed_.clear();
    scanning_.clear();
}

}  // namespace kestramond
