#pragma once

// Counts the changes of the system's accessibility display options (reduce motion, reduce
// transparency) since launch and logs each. Nothing reads the count: the components that honour
// those options read the system's settings themselves. Main thread only.

#include <optional>

#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

class AccessibilityPrefs {
public:
    // Created on first use, observing from then on; lives for the process.
    static AccessibilityPrefs& shared();

    // The number of display-option changes seen.
    int tick() const { return tick_; }

private:
    AccessibilityPrefs() = default;
    void observe();
    void displayOptionsChanged();

    int tick_ = 0;
    std::optional<platform::NotificationCenter::Token> observer_;
};

}  // namespace kestramond
