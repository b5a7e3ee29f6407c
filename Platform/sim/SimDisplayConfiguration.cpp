/*
 * Keeps a map from each mirroring display to its master and changes it either directly through
 * setMirror or by the begin, configureMirror, complete sequence. Changes gathered in a
 * configuration have no effect until complete applies them, so one that is dropped leaves the
 * arrangement as it was. The screen capture answers come from the shared Desktop.
 */
#include "Platform/sim/SimDisplayConfiguration.h"

#include "Platform/sim/Desktop.h"

namespace platform::sim {

std::uint32_t SimDisplayConfiguration::mirrorsDisplay(std::uint32_t display) {
    auto found = mirrors_.find(display);
    return found == mirrors_.end() ? kNullDisplay : found->second;
}

std::unique_ptr<DisplayConfiguration::Config> SimDisplayConfiguration::begin(std::int32_t& error) {
    error = beginError;
    if (beginError) return nullptr;
    return std::make_unique<SimConfig>();
}

std::int32_t SimDisplayConfiguration::configureMirror(Config& config, std::uint32_t display,
                                                      std::uint32_t master) {
    auto* sim = dynamic_cast<SimConfig*>(&config);
    if (!sim) return 1001;
    sim->mirrors.emplace_back(display, master);
    return 0;
}

std::int32_t SimDisplayConfiguration::complete(std::unique_ptr<Config> config,
                                               ConfigureOption option) {
    // A null pointer also fails this cast, so it gets 1001 as well, with nothing applied or
    // recorded.
    auto* sim = dynamic_cast<SimConfig*>(config.get());
    if (!sim) return 1001;
    // Changes apply in the order they were added, so the last one for a display wins.
    for (const auto& [display, master] : sim->mirrors) setMirror(display, master);
    completed.push_back({sim->mirrors, option});
    return 0;
}

void SimDisplayConfiguration::setMirror(std::uint32_t display, std::uint32_t master) {
    // Erasing keeps kNullDisplay out of the map's values.
    if (master == kNullDisplay)
        mirrors_.erase(display);
    else
        mirrors_[display] = master;
}

bool SimDisplayConfiguration::preflightScreenCaptureAccess() {
    return desktop_.screenCaptureAllowed;
}

bool SimDisplayConfiguration::requestScreenCaptureAccess() {
    ++accessRequests;
    if (grantsOnRequest) desktop_.screenCaptureAllowed = true;
    return desktop_.screenCaptureAllowed;
}

}  // namespace platform::sim
