#include "Platform/sim/SimUpdater.h"

#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

namespace {

class SimUpdater final : public Updater {
public:
    void checkForUpdates() override {
        Desktop::current().journal().record(UpdateCheckRequested{});
        noteCheck(Clock::shared().now());
    }
};

}  // namespace

SimUpdateFramework::~SimUpdateFramework() {
    if (installed_ && UpdateFramework::installed() == this) UpdateFramework::install(nullptr);
}

void SimUpdateFramework::install() {
    installed_ = true;
    UpdateFramework::install(this);
}

std::unique_ptr<Updater> SimUpdateFramework::makeUpdater() { return std::make_unique<SimUpdater>(); }

}  // namespace platform::sim
