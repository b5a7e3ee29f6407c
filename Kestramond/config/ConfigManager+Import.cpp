// Adopting an imported configuration file in place of config.json.
#include <exception>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/UserNotice.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kRefusalHold = 3;

void showRefusal(const char* text) {
    platform::MainQueue::async([text] { UserNotice::info(text, kRefusalHold, false); });
}

}  // namespace

bool ConfigManager::adoptImported(std::string_view data) {
    // Only a file that decodes may replace the current one; what it decodes to is left to the
    // reload, which moves an older shape into layers and upgrades it like any other load.
    try {
        (void)RadialConfig::decode(data, nullptr);
    } catch (const std::exception& error) {
        DebugLog::write([&] {
            return std::string("[CONFIG] import refused — the file does not decode: ") +
                   error.what();
        });
        showRefusal("That file isn't a readable Kestramond config — nothing changed");
        return false;
    }

    if (platform::Files::exists(configFile())) {
        const std::string backupName =
            "config.json.bak-import-" + backupStamp(platform::Clock::shared().now());
        // Never overwrites: a second import within the same second stops here.
        platform::FileResult copied = platform::Files::copy(configFile(), configDir_ / backupName);
        if (!copied.ok()) {
            DebugLog::write([&] {
                return "[CONFIG] import refused — could not back up the current config: " +
                       copied.message();
            });
            showRefusal("Import stopped — the current settings could not be backed up");
            return false;
        }
    }

    platform::FileResult written = platform::Files::writeAtomically(configFile(), data);
    if (!written.ok()) {
        DebugLog::write([&] { return "[CONFIG] import failed to write: " + written.message(); });
        return false;
    }
    DebugLog::write([&] {
        return "[CONFIG] imported " + std::to_string(data.size()) + "B — reloading through load()";
    });
    // The latch is not consulted: a file that decodes lifts it in this reload.
    reload();
    startWatching();
    return true;
}

}  // namespace kestramond
