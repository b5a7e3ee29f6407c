#pragma once

// What a benchmark of the ring needs around it, for as long as it lives: a home of its own (the
// configuration store never touches the user's folder), the standard simulated desktop with its
// desktop services installed, and the configuration loaded from that home.

#include <cstdlib>
#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"

namespace bench {

class SimulatedDesktop {
public:
    SimulatedDesktop() {
        char pattern[] = "/tmp/kestramond-bench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) ::setenv("HOME", made, 1);
        for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            ::unsetenv(name);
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
