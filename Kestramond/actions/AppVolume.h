#pragma once

// Stand-in for per-app volume until the action executors are built: records the restore.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class AppVolume {
public:
    static AppVolume& shared() {
        static AppVolume& instance = *new AppVolume;
        return instance;
    }

    void restore() { StandInCalls::record("AppVolume.restore"); }
};

}  // namespace kestramond
