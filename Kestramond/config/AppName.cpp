/*
 * Turns a bundle identifier into a name by asking the process-wide cache first, then the running
 * apps, then the installed app on disk, and last the identifier itself. Here only names found by
 * `resolve` enter the cache, either from `display` or from `prewarm`, which resolves on a
 * background queue and stores on the main queue. An open `Batch` changes where `resolve` gets its
 * list of running apps, for its own thread only.
 */
#include "Kestramond/config/AppName.h"

#include <map>
#include <optional>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/insights/ActionRecognition.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Url.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// Allocated once and never destroyed, so queued work that still runs while the process exits finds
// a live cache. The reset hook is registered inside the initializer, hence exactly once.
SharedCache<std::string, std::string>& AppName::cache() {
    static auto& shared = *[] {
        auto* made = new SharedCache<std::string, std::string>;
        platform::ResetHooks::add("AppName", [made] { made->removeAll(); });
        return made;
    }();
    return shared;
}

std::string AppName::display(const std::string& bundleId) {
    if (auto cached = cache().value(bundleId)) return std::move(*cached);
    if (auto name = resolve(bundleId)) {  // outside the lock
        // `set` takes the value before the key.
        cache().set(*name, bundleId);
        return std::move(*name);
    }
    return ActionRecognition::appName(bundleId);
}

namespace {

// The running apps listed for the batch open on this thread, once it needed them.
struct AppNameBatchList {
    std::optional<std::vector<platform::RunningApplication>> running;
};
thread_local AppNameBatchList* gAppNameBatch = nullptr;
thread_local int gAppNameBatchDepth = 0;

}  // namespace

AppName::Batch::Batch() {
    // Batches nest by count: the outermost one makes the list and its destructor frees it, so an
    // inner batch shares the same list.
    if (gAppNameBatchDepth++ == 0) gAppNameBatch = new AppNameBatchList;
}

AppName::Batch::~Batch() {
    if (--gAppNameBatchDepth == 0) {
        delete gAppNameBatch;
        gAppNameBatch = nullptr;
    }
}

std::optional<std::string> AppName::resolve(const std::string& bundleId) {
    auto& workspace = platform::Workspace::shared();
    std::vector<platform::RunningApplication> listed;
    if (gAppNameBatch && !gAppNameBatch->running)
        gAppNameBatch->running = workspace.runningApplications();
    if (!gAppNameBatch) listed = workspace.runningApplications();
    for (const auto& app : gAppNameBatch ? *gAppNameBatch->running : listed) {
        if (app.bundleIdentifier != bundleId) continue;
        if (app.localizedName) return app.localizedName;
        break;  // its bundle on disk names it; later instances are not asked
    }
    auto url = workspace.urlForApplication(bundleId);
    if (!url) return std::nullopt;
    auto path = platform::url::filePath(*url);
    if (!path) return std::nullopt;
    std::string name = workspace.displayName(path->string());
    constexpr std::string_view kAppSuffix = ".app";
    // "Mail.app" has 8 characters and loses the last 4, leaving "Mail"; a name shorter than the
    // suffix fails the size test first, which keeps the subtraction from wrapping.
    if (name.size() >= kAppSuffix.size() &&
        name.compare(name.size() - kAppSuffix.size(), kAppSuffix.size(), kAppSuffix) == 0)
        name.resize(name.size() - kAppSuffix.size());
    return name;
}

void AppName::prewarm(const std::set<std::string>& bundleIds) {
    if (bundleIds.empty()) return;
    platform::GlobalQueue::async(platform::QualityOfService::utility, [bundleIds] {
        std::map<std::string, std::string> found;
        for (const auto& id : bundleIds)
            if (auto name = resolve(id)) found.emplace(id, std::move(*name));
        platform::MainQueue::async([found = std::move(found)] {
            for (const auto& [id, name] : found)
                if (!cache().value(id)) cache().set(name, id);
            DebugLog::write("[PREWARM] " + std::to_string(found.size()) + " app names cached");
        });
    });
}

}  // namespace kestramond
