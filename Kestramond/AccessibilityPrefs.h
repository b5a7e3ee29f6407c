#pragma once

// Stand-in for the accessibility display-options watcher until the second part of the application
// shell builds it: records each use of the shared instance.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class AccessibilityPrefs {
public:
    static AccessibilityPrefs& shared() {
        StandInCalls::record("AccessibilityPrefs.shared");
        static AccessibilityPrefs& instance = *new AccessibilityPrefs;
        return instance;
    }
};

}  // namespace kestramond
