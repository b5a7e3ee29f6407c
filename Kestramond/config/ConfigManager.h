#pragma once

// Stand-in for the configuration store until the store itself is built: the shared live
// configuration (tests set it directly) and the stamp of backup file names. No file is read or
// written here.

#include <string>

#include "Kestramond/config/RadialConfig.h"
#include "Platform/foundation/Date.h"

namespace kestramond {

class ConfigManager {
public:
    static ConfigManager& shared();

    // The live configuration every reader copies.
    RadialConfig config;

    // "yyyyMMdd-HHmmss" in the local time zone, whatever the user's region settings.
    static std::string backupStamp(platform::Date date);

private:
    ConfigManager() = default;
};

}  // namespace kestramond
