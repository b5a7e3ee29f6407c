// Stand-ins for the start-up steps of the second part of the application shell (trigger wiring
// and settings, the screen-capture watch, the menus and status item, launch at login,
// configuration changes, the watcher of config.json): each records its call until that part
// replaces this file.
#include "Kestramond/AppDelegate.h"
#include "Kestramond/StandInCalls.h"

namespace kestramond {

void AppDelegate::watchForScreenCapture() { StandInCalls::record("AppDelegate.watchForScreenCapture"); }
void AppDelegate::installTriggerCallbacks() { StandInCalls::record("AppDelegate.installTriggerCallbacks"); }
void AppDelegate::applyHotkeySettings(const RadialConfig&) {
    StandInCalls::record("AppDelegate.applyHotkeySettings");
}
void AppDelegate::syncCapsTrigger(const RadialConfig&, bool force) {
    StandInCalls::record(std::string("AppDelegate.syncCapsTrigger force=") + (force ? "1" : "0"));
}
void AppDelegate::setupMainMenu() { StandInCalls::record("AppDelegate.setupMainMenu"); }
void AppDelegate::setupStatusItem() { StandInCalls::record("AppDelegate.setupStatusItem"); }
void AppDelegate::syncLaunchAtLogin(bool enabled) {
    lastSyncedLaunchAtLogin_ = enabled;
    StandInCalls::record(std::string("AppDelegate.syncLaunchAtLogin ") + (enabled ? "on" : "off"));
}
void AppDelegate::configDidChange() { StandInCalls::record("AppDelegate.configDidChange"); }
void AppDelegate::startConfigWatcher() { StandInCalls::record("ConfigManager.startWatching"); }
void AppDelegate::stopConfigWatcher() { StandInCalls::record("ConfigManager.stopWatching"); }

}  // namespace kestramond
