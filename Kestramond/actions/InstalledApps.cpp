/*
 * Keeps one list of applications behind a mutex and ranks it against typed text. `warm` claims the
 * scan under the lock, runs it on a background queue, stores the list and then posts `kReady`.
 * `search` copies the stored list and scores the copy, or calls `warm` and returns nothing while
 * there is no list. The lock is never held during a scan or a ranking, so callers wait only for
 * short copies and flag changes.
 */
#include "Kestramond/actions/InstalledApps.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "KestramondCore/editor/PillInput.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DirectoryWalk.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// An unset `cache` means that no scan has finished; a set but empty one is a finished scan that
// found nothing, and it is not repeated.
struct InstalledAppsState {
    std::mutex lock;
    std::optional<std::vector<InstalledApps::App>> cache;
    bool scanning = false;
};

InstalledAppsState& installedAppsState() {
    // Never destroyed, so the reset hook and a scan still running at exit keep a valid object.
    static auto& state = *[] {
        auto* made = new InstalledAppsState;
        platform::ResetHooks::add("InstalledApps", [made] {
            std::lock_guard guard(made->lock);
            made->cache.reset();
            made->scanning = false;
        });
        return made;
    }();
    return state;
}

// Entries of a folder (level 1) and of its direct subfolders (level 2) count.
constexpr int kInstalledAppsDeepestLevel = 2;

}  // namespace

void InstalledApps::warm() {
    auto& state = installedAppsState();
    {
        std::lock_guard guard(state.lock);
        // The test and the claim share one locked section; apart, two callers could both find no
        // scan and start two.
        if (state.cache || state.scanning) return;
        state.scanning = true;
    }
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [] {
        auto list = scan();  // without the lock
        auto& done = installedAppsState();
        {
            // List and flag change together. Were the flag cleared first, a caller in between
            // would see neither and start another scan.
            std::lock_guard guard(done.lock);
            done.cache = std::move(list);
            done.scanning = false;
        }
        // After the list is stored: a search made in answer sees it.
        platform::MainQueue::async(
            [] { platform::NotificationCenter::default_().post(InstalledApps::kReady); });
    });
}

std::vector<InstalledApps::App> InstalledApps::scan() {
    // A desktop that lists its applications itself (desktop entries) is asked.
    if (auto listed = platform::Workspace::shared().installedApplications()) {
        std::vector<App> apps;
        std::set<std::string> seen;
        for (auto& app : *listed)
            if (seen.insert(app.bundleIdentifier).second)
                apps.push_back({std::move(app.bundleIdentifier), std::move(app.name)});
        return apps;
    }
    // The order decides which copy of an application is kept. The Utilities folders are named
    // again because the depth counts from each start: an application in a subfolder of
    // /Applications/Utilities is at level 3 from /Applications but at level 2 from Utilities.
    // Those met twice are dropped by `seen`.
    const std::filesystem::path folders[] = {
        platform::Paths::system("/Applications"),
        platform::Paths::system("/Applications/Utilities"),
        platform::Paths::system("/System/Applications"),
        platform::Paths::system("/System/Applications/Utilities"),
        platform::Paths::home() / "Applications",
    };
    std::vector<App> apps;
    std::set<std::string> seen;
    auto& workspace = platform::Workspace::shared();
    for (const auto& folder : folders) {
        auto walk = platform::DirectoryWalk::open(folder, {true, true});
        // A folder that cannot be opened, such as a user's Applications folder that does not
        // exist, is passed over.
        if (!walk) continue;
        while (auto entry = walk->next()) {
            if (walk->level() > kInstalledAppsDeepestLevel) {
                // The walk has already handed out this level 3 entry; it is ignored, and nothing
                // below it is visited.
                walk->skipDescendants();
                continue;
            }
            if (entry->extension() != ".app") continue;
            auto id = platform::Bundle::identifierOfBundle(*entry);
            if (!id || !seen.insert(*id).second) continue;  // the first copy found wins
            std::string name = workspace.displayName(entry->string());
            // Cuts the four characters of the suffix, so "Notes.app" is matched and shown as
            // "Notes".
            if (name.ends_with(".app")) name.resize(name.size() - 4);
            apps.push_back({std::move(*id), std::move(name)});
        }
    }
    return apps;
}

std::vector<InstalledApps::App> InstalledApps::search(const std::string& query, int limit) {
    std::optional<std::vector<App>> list;
    {
        auto& state = installedAppsState();
        std::lock_guard guard(state.lock);
        // A copy, because the scored entries below point into it after the lock is released, when
        // a reset may empty the shared one.
        list = state.cache;
    }
    if (!list) {
        warm();
        return {};
    }
    struct Scored {
        double score;
        std::size_t length;
        const App* app;
    };
    std::vector<Scored> scored;
    for (const App& app : *list)
        if (auto score = PillInput::matchScore(app.name, query))
            scored.push_back({*score, platform::text::characterCount(app.name), &app});
    // The higher score wins, then the shorter name: at equal scores "Notes" (5 characters) comes
    // before "Notes Helper" (12). Full ties keep the order of the scan, which is why the sort is
    // stable.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.length < b.length;
    });
    std::vector<App> best;
    for (const auto& entry : scored) {
        // Tested before adding, so a limit of 0 or less gives an empty result.
        if (static_cast<int>(best.size()) >= limit) break;
        best.push_back(*entry.app);
    }
    return best;
}

}  // namespace kestramond
