#pragma once

// Stand-in for the app-icon cache until the action executors are built: records each warm-up in
// the order given; a rasterised image is one bitmap representation.

#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct AppIconCache {
    static void prewarm(const std::vector<std::string>& bundleIds) {
        std::string call = "AppIconCache.prewarm";
        for (const auto& id : bundleIds) call += " " + id;
        StandInCalls::record(call);
    }
    // The image redrawn into a square bitmap of `px` pixels, as its representation classes.
    static std::vector<std::string> rasterised(const std::vector<std::string>&, int px) {
        StandInCalls::record("AppIconCache.rasterised " + std::to_string(px));
        return {"NSBitmapImageRep"};
    }
};

}  // namespace kestramond
