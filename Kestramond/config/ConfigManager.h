#pragma once

// The configuration store: the only owner of the live configuration and of `config.json`. It
// writes the first file, loads, upgrades and latches, and saves a whole changed copy only when
// something changed, announcing each written change through `onConfigChanged` and then the
// notification "KestramondConfigDidChange". When the file cannot be read or decoded (or its move
// into layers is refused) the store backs it up, runs on values held in memory, and refuses every
// save until a later load decodes: the save latch. The notification is
// `ConfigNotifications::configDidChange`. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/FileSource.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

class ConfigManager {
public:
    static constexpr std::string_view kDecodeLatchReason =
        "Settings file can't be read — nothing is being saved (a backup was made)";
    static constexpr std::string_view kLayersLatchReason =
        "Moving your menus into layers stopped — nothing is being saved (your file is "
        "untouched, a backup was made)";

    // Created on first use, kept for the life of the process.
    static ConfigManager& shared();

    // What every component reads; only the store assigns them.
    const std::filesystem::path& configDir() const { return configDir_; }
    const RadialConfig& config() const { return config_; }
    std::int64_t generation() const { return generation_; }
    bool saveLatchedOff() const { return saveLatchedOff_; }
    bool hasLoadedConfig() const { return hasLoadedConfig_; }
    const std::string& latchReason() const { return latchReason_; }

    // Installed once at start-up: the application's handler of a written change.
    std::function<void()> onConfigChanged;

    // Reads, decodes and adopts `config.json`, writing a default file first when there is none.
    void load();
    // The only way to change the configuration: the caller changes a copy of `config()` and hands
    // over the whole value.
    void save(RadialConfig value);
    // The watcher of config.json: (re)started at launch, after each write, after each reload it
    // caused and after an import; stopped at quit. Events are merged: the reload comes 0.3 s
    // after the last of a burst, and at most 2 s after its first. No watcher of the file while
    // it is missing; the folder is watched too, so a file that comes back, or a folder or FIFO
    // at its name replaced by a file, is reloaded.
    void startWatching();
    void stopWatching();
    const platform::FileSource* fileWatcherSource() const { return fileWatcherSource_.get(); }
    // Loads the file again and announces the result, changed or not. A file that went away
    // while a loaded configuration runs is written back from memory first.
    void reload();
    // Replaces config.json with the bytes of an imported file once they decode, after backing up
    // the current file, and reloads; whether they were adopted. Ignores the save latch.
    bool adoptImported(std::string_view data);
    // Brings a configuration saved under an older version up to the current one.
    void migrateDefaultsIfNeeded();

    // The application's shipped default configuration, or the built-in one. Computed once.
    static const RadialConfig& shippedDefaults();
    // The configuration the store starts with and falls back to: every setting at its default,
    // an empty universal menu.
    static RadialConfig builtInDefault();
    // The six pills of the universal menu of a first `config.json`.
    static std::vector<SliceConfig> stockPills();
    // The bundle identifiers of the App Launcher's stock apps, in seat order.
    static const std::vector<std::string>& stockLauncherApps();
    // The apps the App Launcher is first filled with: the desktop's default app of each role, in
    // the roles' order, once each (only installed ones), where the desktop names them; else the
    // stock apps.
    static std::vector<std::string> launcherSeedApps();
    // "yyyyMMdd-HHmmss" in local time: the stamp of backup file names.
    static std::string backupStamp(platform::Date date);

    std::filesystem::path configFile() const { return configDir_ / "config.json"; }

private:
    ConfigManager();
    ConfigManager(const ConfigManager&) = delete;
    ConfigManager& operator=(const ConfigManager&) = delete;
    friend struct ConfigManagerReset;

    // Load steps.
    void removeLeftoverTemporaries();
    void ensureDefaultConfig();
    void backfillLauncherIfNeeded();
    bool adoptLayersMigration(const std::string& raw, const RadialConfig& migrated,
                              const LegacyMigration<SliceConfig>& migration);
    bool latchLayersMigration(const std::string& reason, RadialConfig moved);
    // `unreadable`: the file could not be read at all (not a decoding error).
    void latchAfterDecodeFailure(const std::string& error, bool unreadable = false);
    void pruneDecodeFailBackups(const std::string& kept);
    void announceLatch();
    // The top-level keys of the loaded file that this version does not know (a newer version's,
    // hand-added ones): every save writes them back as they were.
    void rememberUnknownKeys(const std::string& raw);
    std::string encodeForSave(const RadialConfig& value) const;

    // Watching.
    void closeWatchers();
    void scheduleReload();
    void onFolderEvent();
    bool writeBackIfMissing();

    // Every assignment to `config_` and every in-place change of one of its fields by the store
    // moves `generation_` on.
    void assign(RadialConfig value);
    template <class Change>
    void change(Change&& edit) {
        edit(config_);
        ++generation_;
    }

    std::filesystem::path configDir_;
    RadialConfig config_;
    std::int64_t generation_ = 0;
    bool saveLatchedOff_ = false;
    bool hasLoadedConfig_ = false;
    bool leftoversRemoved_ = false;
    std::optional<std::string> lastDecodeFailBytes_;
    std::string latchReason_{kDecodeLatchReason};
    std::optional<std::string> lastLayersBackupBytes_;
    std::optional<std::string> lastSavedData_;
    std::optional<RadialConfig> lastSavedConfig_;
    platform::Json unknownKeys_;
    std::unique_ptr<platform::FileSource> fileWatcherSource_;
    std::unique_ptr<platform::FileSource> folderWatcherSource_;
    // What was at the file's name when the watch began: the folder's events reload only when
    // that changed.
    std::optional<platform::FileInfo> watchedFile_;
    std::optional<platform::WorkItem> pendingReload_;
    double burstStartedAt_ = 0;
    // The watcher's handler and its deferred reloads hold the store weakly through this.
    std::shared_ptr<ConfigManager*> alive_ = std::make_shared<ConfigManager*>(this);
};

}  // namespace kestramond
