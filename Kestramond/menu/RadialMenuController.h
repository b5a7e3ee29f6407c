#pragma once

// Stand-in for the ring's controller until the menu session is built. It holds only what the
// preset installer asks of it: reading and writing one layer's pills through the configuration
// store, and the arrange refresh after an install, each call recorded for tests. `shared()` is
// null until the start-up sequence (or a test) sets it.

#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/LayerRef.h"

namespace kestramond {

class RadialMenuController {
public:
    struct Call {
        std::string name;       // "laneSlices", "writeLaneSlices", "refreshAfterPresetInstall"
        std::string menu;       // the layer's menu, or the bundle identifier of a refresh
        std::size_t count = 0;  // pills written
        bool operator==(const Call&) const = default;
    };

    static RadialMenuController* shared();
    static void setShared(RadialMenuController* controller);

    // The layer's pills in the live configuration; empty when the menu or layer is not stored.
    std::vector<SliceConfig> laneSlices(const LayerRef& ref);
    // Stores the pills as the layer's pills (creating a missing menu) and saves; an unchanged
    // list writes nothing.
    void writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills);
    // Reopens arrange mode on that app's context ring when it shows; nothing here.
    void refreshAfterPresetInstall(const std::string& bundleId);

    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

}  // namespace kestramond
