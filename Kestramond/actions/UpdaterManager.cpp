/*
 * Makes one updater manager on first use and, outside developer builds, starts the framework's
 * updater and sets its schedule; calls for a check pass through a pointer that is null in a
 * developer build.
 */
#include "Kestramond/actions/UpdaterManager.h"

#include "Kestramond/log/AppPaths.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

UpdaterManager*& updaterInstance() {
    static UpdaterManager* made = [] {
        // The next use after a reset makes a new one, as a fresh process would.
        platform::ResetHooks::add("UpdaterManager", [] {
            // Calling the accessor here is fine because the hook runs at a reset, after the static
            // is set; a call from the initialiser itself would re-enter it.
            delete updaterInstance();
            updaterInstance() = nullptr;
        });
        return nullptr;
    }();
    return made;
}

}  // namespace

UpdaterManager& UpdaterManager::shared() {
    auto*& manager = updaterInstance();
    if (!manager) manager = new UpdaterManager;
    return *manager;
}

UpdaterManager::UpdaterManager() {
    // Leaves controller_ null, which is the mark of a developer build.
    if (AppPaths::isDevBuild()) return;
    controller_ = std::make_unique<platform::UpdaterController>(true);
    auto& updater = controller_->updater();
    updater.setAutomaticallyChecksForUpdates(true);
    updater.setAutomaticallyDownloadsUpdates(false);
    updater.setUpdateCheckInterval(kCheckInterval);
}

std::string UpdaterManager::currentVersion() {
    auto value = platform::Bundle::main().infoValue("CFBundleShortVersionString");
    if (value && value->is_string()) return value->get<std::string>();
    return "dev";
}

void UpdaterManager::checkForUpdates() {
    if (controller_) controller_->checkForUpdates();
}

}  // namespace kestramond
