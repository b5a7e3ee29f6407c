#pragma once

// The update framework on the simulated desktop: its updaters keep their settings, journal the
// checks the user asks for (`UpdateCheckRequested`) and never download anything. `install` puts
// it in place of the framework; the destructor takes it out again.

#include <memory>

#include "Platform/appkit/Updater.h"

namespace platform::sim {

class SimUpdateFramework final : public UpdateFramework {
public:
    SimUpdateFramework() = default;
    ~SimUpdateFramework() override;

    void install();

    // Each updater journals to the desktop installed at the time of its check.
    std::unique_ptr<Updater> makeUpdater() override;

private:
    bool installed_ = false;
};

}  // namespace platform::sim
