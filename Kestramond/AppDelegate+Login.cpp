// Launch at login and the Accessibility permission. Stand-in that records its call until built.
#include "Kestramond/AppDelegate.h"
#include "Kestramond/StandInCalls.h"

namespace kestramond {

void AppDelegate::syncLaunchAtLogin(bool enabled) {
    lastSyncedLaunchAtLogin_ = enabled;
    StandInCalls::record(std::string("AppDelegate.syncLaunchAtLogin ") + (enabled ? "on" : "off"));
}

void AppDelegate::showAccessibilityAlert() { StandInCalls::record("AppDelegate.showAccessibilityAlert"); }

}  // namespace kestramond
