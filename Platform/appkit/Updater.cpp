#include "Platform/appkit/Updater.h"

namespace platform {

namespace {

UpdateFramework*& installedFramework() {
    static UpdateFramework* framework = nullptr;
    return framework;
}

}  // namespace

UpdateFramework* UpdateFramework::installed() { return installedFramework(); }
void UpdateFramework::install(UpdateFramework* framework) { installedFramework() = framework; }

UpdaterController::UpdaterController(bool startingUpdater) {
    auto* framework = UpdateFramework::installed();
    if (framework) updater_ = framework->makeUpdater();
    if (!updater_) updater_ = std::make_unique<Updater>();
    if (startingUpdater) updater_->start();
}

}  // namespace platform
