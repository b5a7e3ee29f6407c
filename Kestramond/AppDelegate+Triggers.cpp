// The trigger engine's process-wide callbacks, the trigger settings and the handling of a
// configuration change. Stand-ins that record their calls until they are built.
#include "Kestramond/AppDelegate.h"
#include "Kestramond/StandInCalls.h"

namespace kestramond {

void AppDelegate::installTriggerCallbacks() { StandInCalls::record("AppDelegate.installTriggerCallbacks"); }
void AppDelegate::applyHotkeySettings(const RadialConfig&) {
    StandInCalls::record("AppDelegate.applyHotkeySettings");
}
void AppDelegate::syncCapsTrigger(const RadialConfig&, bool force) {
    StandInCalls::record(std::string("AppDelegate.syncCapsTrigger force=") + (force ? "1" : "0"));
}
void AppDelegate::configDidChange() { StandInCalls::record("AppDelegate.configDidChange"); }

}  // namespace kestramond
