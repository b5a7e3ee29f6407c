#include "Kestramond/config/ConfigManager.h"

namespace kestramond {

ConfigManager& ConfigManager::shared() {
    static ConfigManager* manager = new ConfigManager;  // leaked: nothing runs at exit
    return *manager;
}

std::string ConfigManager::backupStamp(platform::Date date) {
    return platform::backupStamp(date, platform::TimeZone::current());
}

}  // namespace kestramond
