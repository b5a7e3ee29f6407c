#pragma once

// Stand-in for the updater wrapper until the second part of the application shell builds it: the
// version text is real; each use of the shared instance is recorded.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/foundation/Bundle.h"

namespace kestramond {

class UpdaterManager {
public:
    static UpdaterManager& shared() {
        StandInCalls::record("UpdaterManager.shared");
        static UpdaterManager& instance = *new UpdaterManager;
        return instance;
    }
    // The app's short version text; "dev" when the bundle has none.
    static std::string currentVersion() {
        std::string version = platform::Bundle::main().shortVersion();
        return version.empty() ? "dev" : version;
    }
};

}  // namespace kestramond
