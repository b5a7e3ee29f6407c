#pragma once

// What a benchmark of the ring needs around it, for as long as it lives: a home of its own (the
// configuration store never touches the user's folder), the standard simulated desktop with its
// desktop services installed, and the configuration loaded from that home.

#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "bench/ScratchHome.h"

namespace bench {

class SimulatedDesktop {
public:
    SimulatedDesktop() {
        useScratchHome();
        platform::sim::Desktop::install(desktop.get());
        appKit.install();
        kestramond::ConfigManager::shared().load();
    }
    ~SimulatedDesktop() { platform::sim::Desktop::install(nullptr); }
    SimulatedDesktop(const SimulatedDesktop&) = delete;
    SimulatedDesktop& operator=(const SimulatedDesktop&) = delete;

    std::unique_ptr<platform::sim::Desktop> desktop = platform::sim::Desktop::makeStandard();
    platform::sim::SimAppKit appKit{*desktop};
};

}  // namespace bench
