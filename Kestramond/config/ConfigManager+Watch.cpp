// Watching config.json for outside changes. Stand-ins that record their calls until built.
#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/ConfigManager.h"

namespace kestramond {

void ConfigManager::startWatching() { StandInCalls::record("ConfigManager.startWatching"); }
void ConfigManager::stopWatching() { StandInCalls::record("ConfigManager.stopWatching"); }

void ConfigManager::reload() {
    StandInCalls::record("ConfigManager.reload");
    load();
}

}  // namespace kestramond
