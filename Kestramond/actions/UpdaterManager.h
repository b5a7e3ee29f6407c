#pragma once

// The updater wrapper: it keeps the update framework's automatic checks running (every hour,
// downloads left to the user) and forwards the app menu's "check now". A developer build has no
// updater at all. It also gives everyone the app's version text.

#include <memory>
#include <string>

#include "Platform/appkit/Updater.h"

namespace kestramond {

class UpdaterManager {
public:
    static constexpr double kCheckInterval = 3600;

    // Created on first use, which creates and starts the updater.
    static UpdaterManager& shared();

    // The bundle's short version text; "dev" when it has none that is a text.
    static std::string currentVersion();

    // A check the user asked for; nothing in a developer build.
    void checkForUpdates();

    // None in a developer build.
    const platform::UpdaterController* controller() const { return controller_.get(); }

private:
    UpdaterManager();
    UpdaterManager(const UpdaterManager&) = delete;
    UpdaterManager& operator=(const UpdaterManager&) = delete;

    std::unique_ptr<platform::UpdaterController> controller_;
};

}  // namespace kestramond
