#include "Kestramond/config/ConfigManager.h"

#include <cstdio>
#include <exception>

#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/UserNotice.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

ConfigManager*& managerInstance() {
    static ConfigManager* shared = nullptr;
    return shared;
}

std::string formatSize(const char* format, std::size_t bytes, double milliseconds) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(bytes), milliseconds);
    return buffer;
}

}  // namespace

// Tests start every case with a fresh store, as a new process would.
struct ConfigManagerReset {
    static void run() {
        delete managerInstance();
        managerInstance() = nullptr;
    }
};

ConfigManager& ConfigManager::shared() {
    ConfigManager*& shared = managerInstance();
    if (!shared) {
        shared = new ConfigManager;  // kept for the life of the process
        platform::ResetHooks::add("ConfigManager", [] { ConfigManagerReset::run(); });
    }
    return *shared;
}

ConfigManager::ConfigManager() : configDir_(AppPaths::configDir()), config_(builtInDefault()) {}

std::string ConfigManager::backupStamp(platform::Date date) {
    return platform::backupStamp(date, platform::TimeZone::current());
}

void ConfigManager::assign(RadialConfig value) {
    config_ = std::move(value);
    ++generation_;
}

void ConfigManager::load() {
    removeLeftoverTemporaries();
    ensureDefaultConfig();
    LayersDecodeReport report;

    platform::FileContents raw = platform::Files::read(configFile());
    if (!raw.ok()) {
        latchAfterDecodeFailure(raw.message());
        return;
    }
    std::optional<RadialConfig> decoded;
    try {
        decoded = RadialConfig::decode(raw.bytes, &report);
    } catch (const std::exception& error) {
        latchAfterDecodeFailure(error.what());
        return;
    }

    for (const std::string& note : report.notes)
        DebugLog::write([&] { return "[LAYERS] " + note; });

    const bool moved = report.migration.has_value();
    // A refused move has already put the moved menus in memory and latched saving off.
    if (moved && !adoptLayersMigration(raw.bytes, *decoded, *report.migration)) return;

    assign(std::move(*decoded));
    hasLoadedConfig_ = true;
    if (saveLatchedOff_) {
        saveLatchedOff_ = false;
        DebugLog::write("[CONFIG] config.json decodes again — the save latch is lifted");
    }

    if (moved) {
        save(config_);
        DebugLog::write(
            "[LAYERS] the menus are in layers now — config.json saved in the new shape");
        platform::FileContents cards =
            platform::Files::read(AppPaths::configDir() / PillLayouts::kFileName);
        PillLayouts::shared().adoptLayerScopes(
            cards.ok() ? std::optional<std::string>(std::move(cards.bytes)) : std::nullopt);
    }

    backfillLauncherIfNeeded();
    migrateDefaultsIfNeeded();
}

void ConfigManager::removeLeftoverTemporaries() {
    // Once per process: what a writer that died left behind is older than this process; a
    // temporary file of this process's own writes never is.
    if (leftoversRemoved_) return;
    leftoversRemoved_ = true;
    const platform::Date started = platform::Files::processStart();
    std::vector<std::filesystem::path> removed;
    for (const std::string& name : platform::Files::removeLeftoverTemporaries(configDir_, started))
        removed.push_back(configDir_ / name);
    for (auto& path : platform::UserDefaults::removeLeftoverTemporaries(started))
        removed.push_back(std::move(path));
    for (const auto& path : removed)
        platform::Console::write("Kestramond: Removed leftover temporary file " + path.string());
}

void ConfigManager::latchAfterDecodeFailure(const std::string& error) {
    const std::string backupName =
        "config.json.bak-decodefail-" + backupStamp(platform::Clock::shared().now());
    platform::FileContents again = platform::Files::read(configFile());

    std::string note;
    if (again.ok() && lastDecodeFailBytes_ && *lastDecodeFailBytes_ == again.bytes) {
        note = "already backed up (same bytes)";
    } else if (platform::Files::exists(configFile())) {
        // The copy never overwrites: a name taken within the same second fails instead.
        platform::FileResult copied = platform::Files::copy(configFile(), configDir_ / backupName);
        if (copied.ok()) {
            lastDecodeFailBytes_ =
                again.ok() ? std::optional<std::string>(std::move(again.bytes)) : std::nullopt;
            note = backupName;
        } else {
            note = "COPY FAILED (" + copied.message() + ")";
        }
    } else {
        note = "no file to copy";
    }

    assign(builtInDefault());
    saveLatchedOff_ = true;
    latchReason_ = std::string(kDecodeLatchReason);
    lastSavedData_.reset();
    lastSavedConfig_.reset();

    platform::Console::write("Kestramond: config.json did not decode: " + error +
                             ". Saves latched off; backup: " + note);
    DebugLog::write([&] {
        return "[CONFIG] config.json did NOT decode — " + error +
               " — defaults held in memory only; saves LATCHED OFF; backup: " + note;
    });
    announceLatch();
}

void ConfigManager::announceLatch() {
    // Never inside the load or save that caused it: the toast shows on a later turn.
    platform::MainQueue::async([reason = latchReason_] { UserNotice::info(reason, 4, false); });
}

void ConfigManager::save(RadialConfig value) {
    if (saveLatchedOff_) {
        DebugLog::write([&] {
            return "[CONFIG] save REFUSED — the save latch is on (" + latchReason_ +
                   "); fix or restore config.json and the watcher reloads it";
        });
        announceLatch();
        return;
    }
    if (lastSavedConfig_ && *lastSavedConfig_ == value) {
        DebugLog::write("[CONFIG] save skipped — unchanged (no encode)");
        return;
    }

    const double started = platform::Clock::shared().uptime();
    std::string bytes;
    try {
        bytes = value.encode();
    } catch (const std::exception& error) {
        platform::Console::write(std::string("Kestramond: Failed to save config: ") + error.what());
        return;
    }
    const double encodeMs = (platform::Clock::shared().uptime() - started) * 1000;

    if (lastSavedData_ && *lastSavedData_ == bytes) {
        DebugLog::write([&] {
            return formatSize("[CONFIG] save skipped — identical (%dB, encode %.0fms)",
                              bytes.size(), encodeMs);
        });
        return;
    }
    DebugLog::write(
        [&] { return formatSize("[CONFIG] save %dB (encode %.0fms)", bytes.size(), encodeMs); });

    platform::FileResult written = platform::Files::writeAtomically(configFile(), bytes);
    if (!written.ok()) {
        platform::Console::write("Kestramond: Failed to save config: " + written.message());
        return;
    }

    lastSavedData_ = std::move(bytes);
    lastSavedConfig_ = value;
    assign(std::move(value));
    if (onConfigChanged) onConfigChanged();
    platform::NotificationCenter::default_().post(
        std::string(ConfigNotifications::configDidChange));
    // The write replaced the file the watcher had open; watching the new one before the loop
    // turns again keeps this write from coming back as an outside change.
    startWatching();
    platform::Console::write("Kestramond: Config saved to " + configFile().string());
}

}  // namespace kestramond
