/*
 * Counts the user windows of chosen apps away from the main thread. A serial queue runs the read,
 * which finds the processes of each bundle identifier, copies the system's window list once and
 * sorts the fitting entries by owner. The results then hop to the main queue, either as one answer
 * per app or as a map of counts. Along the way, the windows found are handed to the window
 * handles.
 */
#include "Kestramond/windows/WindowCensus.h"

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/WindowHandles.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

// No process means that the app is closed. With processes, absent windows mean that the list
// couldn't be read, and an empty vector means that it was read and held none.
struct CensusRead {
    std::optional<std::vector<CensusWindow>> windows;
    std::vector<pid_t> pids;
};

// One serial queue for both entry points, so two reads never overlap.
platform::SerialQueue& windowCensusQueue() {
    static auto& queue = *new platform::SerialQueue(WindowCensus::kQueueLabel);
    return queue;
}

// Tests 4 to 7 of an entry whose owner, number and bounds were read.
bool windowCensusPasses(const platform::WindowListEntry& entry) {
    const double alpha = entry.alpha.value_or(1);  // an entry without alpha passes
    const platform::Rect frame = entry.bounds->rect();
    if (!WindowPick::isUserWindow(static_cast<int>(*entry.layer), alpha, frame.width(),
                                  frame.height(), std::nullopt))
        return false;
    // Asked last: it is a window-server call per entry.
    return StationarySpace::isOnAnySpace(static_cast<int>(*entry.number)) != false;
}

// The read itself, on the census queue.
std::map<std::string, CensusRead> windowCensusRead(const std::vector<std::string>& bundleIds) {
    // The process map is built first, so one pass over the window list serves all the apps,
    // however many were asked for.
    std::map<std::string, CensusRead> result;
    std::map<pid_t, std::string> owners;
    auto& workspace = platform::Workspace::shared();
    for (const std::string& id : bundleIds) {
        // A repeated identifier is read once; a second pass would list its processes twice.
        if (result.count(id)) continue;
        CensusRead& read = result[id];
        for (const auto& app : workspace.runningApplications(id)) {
            if (workspace.isTerminated(app.processIdentifier)) continue;
            read.pids.push_back(app.processIdentifier);
            // Several processes may lead to the same identifier, and their windows then go into
            // one list.
            owners[app.processIdentifier] = id;
        }
    }
    // Gives each app an empty list, which the loop below relies on when it appends, and which
    // stands as the answer when no process was found.
    for (auto& [id, read] : result) read.windows.emplace();
    // With nothing running, the window list isn't copied at all.
    if (owners.empty()) return result;

    const auto list = platform::WindowList::copy(platform::kWindowListExcludeDesktopElements);
    if (!list) {
        // Only running apps turn unreadable; a closed one has no windows whatever the list would
        // say.
        for (auto& [id, read] : result)
            if (!read.pids.empty()) read.windows.reset();
        return result;
    }
    std::vector<CensusWindow> found;
    for (const auto& entry : *list) {
        if (!entry || !entry->ownerPid) continue;
        const std::int64_t pid = *entry->ownerPid;
        // Checked before narrowing: 4294967297 cast to 32 bits would become 1 and could match the
        // wrong process.
        if (pid < std::numeric_limits<std::int32_t>::min() ||
            pid > std::numeric_limits<std::int32_t>::max())
            continue;
        auto owner = owners.find(static_cast<pid_t>(pid));
        if (owner == owners.end()) continue;
        // These three are read without a further check from here on, so an entry lacking one is
        // skipped.
        if (!entry->number || !entry->bounds || !entry->layer) continue;
        // A window whose spaces can't be asked about still passes, since an absent answer is not
        // equal to false; only a clear "on no space" rejects it.
        if (!windowCensusPasses(*entry)) continue;
        const platform::Rect frame = entry->bounds->rect();
        CensusWindow window{static_cast<pid_t>(pid),
                            static_cast<std::uint32_t>(*entry->number),
                            {true, false, entry->name.value_or(""), frame.width() * frame.height()},
                            frame};
        result[owner->second].windows->push_back(window);
        found.push_back(window);
    }
    // Called on the census queue, before the results reach the main thread. It isn't reached when
    // no app runs or the list is unreadable.
    WindowHandles::shared().learn(found);
    return result;
}

double windowCensusNow() { return platform::Clock::shared().uptime(); }

}  // namespace

void WindowCensus::take(const std::vector<std::string>& bundleIds,
                        std::function<void(const std::string&, const Answer&)> publish,
                        std::function<void()> done) {
    if (bundleIds.empty()) {
        // Even with nothing to do, `done` comes on a later turn of the main queue, so a caller
        // never sees it run inside its own call.
        platform::MainQueue::async([done = std::move(done)] {
            if (done) done();
        });
        return;
    }
    windowCensusQueue().async([bundleIds, publish = std::move(publish),
                               done = std::move(done)]() mutable {
        const double start = windowCensusNow();
        auto read = windowCensusRead(bundleIds);
        // Covers the read alone, not the wait in either queue, and drops the fraction: 0.0129
        // seconds gives 12.
        const int ms = static_cast<int>((windowCensusNow() - start) * 1000);
        platform::MainQueue::async([bundleIds, read = std::move(read), ms,
                                    publish = std::move(publish), done = std::move(done)] {
            // Answers follow the order asked for, and an identifier given twice is published
            // twice.
            for (const std::string& id : bundleIds) {
                auto it = read.find(id);
                const CensusRead pair =
                    it == read.end() ? CensusRead{std::vector<CensusWindow>{}, {}} : it->second;
                if (publish)
                    publish(id, pair.pids.empty() ? Answer::closed()
                                                  : Answer::running(pair.windows, pair.pids, ms));
            }
            // Comes after the last answer in the same turn, so all the answers have been handed
            // over by then.
            if (done) done();
        });
    });
}

void WindowCensus::countsLater(
    const std::vector<std::string>& bundleIds,
    std::function<void(const std::map<std::string, std::optional<int>>&, double)> then) {
    windowCensusQueue().async([bundleIds, then = std::move(then)]() mutable {
        const double start = windowCensusNow();
        std::map<std::string, std::optional<int>> counts;
        // Closed and unreadable apps are left out of the map, so a missing key differs from 0,
        // which means running without a fitting window.
        for (const auto& [id, read] : windowCensusRead(bundleIds))
            if (!read.pids.empty() && read.windows)
                counts[id] = static_cast<int>(read.windows->size());
        const double ms = (windowCensusNow() - start) * 1000;
        // Delivered once on the main queue, also for an empty request, which gives an empty map;
        // here the milliseconds keep their fraction.
        platform::MainQueue::async([counts = std::move(counts), ms, then = std::move(then)] {
            if (then) then(counts, ms);
        });
    });
}

}  // namespace kestramond
