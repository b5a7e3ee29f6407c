// The status item, the app menu and the main menu. Stand-ins that record their calls until built.
#include "Kestramond/AppDelegate.h"
#include "Kestramond/StandInCalls.h"

namespace kestramond {

void AppDelegate::setupMainMenu() { StandInCalls::record("AppDelegate.setupMainMenu"); }
void AppDelegate::setupStatusItem() { StandInCalls::record("AppDelegate.setupStatusItem"); }

void AppDelegate::syncMenuBarIcon(bool show) {
    StandInCalls::record(std::string("AppDelegate.syncMenuBarIcon ") + (show ? "on" : "off"));
}

}  // namespace kestramond
