#include "Kestramond/actions/MenuBarScanner.h"

#include <mutex>

#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct Known {
    std::mutex mutex;
    std::map<std::string, MenuBarScanner::Labels> labels;
};

Known& known() {
    static Known& k = []() -> Known& {
        auto* created = new Known;
        platform::ResetHooks::add("kestramond.MenuBarScanner", [created] {
            std::lock_guard lock(created->mutex);
            created->labels.clear();
        });
        return *created;
    }();
    return k;
}

}  // namespace

std::optional<MenuBarScanner::Labels> MenuBarScanner::quickLabels(const std::string& bundleId) {
    if (platform::Workspace::shared().runningApplications(bundleId).empty()) return std::nullopt;
    std::lock_guard lock(known().mutex);
    auto it = known().labels.find(bundleId);
    return it == known().labels.end() ? Labels{} : it->second;
}

void MenuBarScanner::setQuickLabels(const std::string& bundleId, Labels labels) {
    std::lock_guard lock(known().mutex);
    known().labels[bundleId] = std::move(labels);
}

}  // namespace kestramond
