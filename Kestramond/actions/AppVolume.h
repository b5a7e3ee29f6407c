#pragma once

// Stand-in for per-app volume until the action executors are built: records the restore, keeps
// the stored level per app and a drawing-time answer whether an app plays audio, both set by
// tests.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class AppVolume {
public:
    static AppVolume& shared() {
        static AppVolume& instance = *[] {
            auto* made = new AppVolume;
            platform::ResetHooks::add("AppVolume.shared", [made] { made->reset(); });
            return made;
        }();
        return instance;
    }

    void restore() { StandInCalls::record("AppVolume.restore"); }

    // Stored levels per app (bundle identifier), 0 to 1.
    std::map<std::string, double> levels;
    // The app's stored level; 1 when it has none.
    double level(const std::string& bundleId) const {
        auto at = levels.find(bundleId);
        return at == levels.end() ? 1.0 : at->second;
    }

    // Apps known to play audio now.
    std::set<std::string> playing;
    // A cached answer for drawing an app volume dial; never blocks.
    bool hasAudioForDrawing(const std::string& bundleId) const {
        return playing.count(bundleId) > 0;
    }
    void reset() {
        levels.clear();
        playing.clear();
    }
};

}  // namespace kestramond
