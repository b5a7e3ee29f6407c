// Watching config.json for outside changes (an edit by hand, a restored backup) and reloading it.
#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/config/SettingsRebuild.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Measured from the last event of a burst: an editor's save is usually done by then.
constexpr double kReloadDelay = 0.3;
// A file that keeps changing (a log appended to it) is still reloaded this long after the first
// event of the burst.
constexpr double kReloadLatest = 2;

std::optional<std::string> encodedText(const RadialConfig& config) {
    try {
        return config.encode();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void ConfigManager::startWatching() {
    closeWatchers();
    std::weak_ptr<ConfigManager*> weak = alive_;
    using platform::FileSource;
    // The restart after each reload opens whatever file is at the path then: after an atomic
    // replacement the old watch still refers to the replaced file.
    fileWatcherSource_ = FileSource::watch(
        configFile(), FileSource::write | FileSource::rename | FileSource::delete_,
        [weak](FileSource::Events) {
            if (auto self = weak.lock()) (*self)->scheduleReload();
        });
    // The folder tells when a missing file comes back, or when a folder, a FIFO or an
    // unreadable file at its name is replaced.
    watchedFile_ = platform::Files::info(configFile());
    folderWatcherSource_ =
        FileSource::watch(configDir_, FileSource::write, [weak](FileSource::Events) {
            if (auto self = weak.lock()) (*self)->onFolderEvent();
        });
}

void ConfigManager::onFolderEvent() {
    // Most of the folder's events are other files (the library's, backups): only a change of
    // what is at config.json's name counts.
    if (platform::Files::info(configFile()) == watchedFile_) return;
    watchedFile_ = platform::Files::info(configFile());
    scheduleReload();
}

void ConfigManager::scheduleReload() {
    const double now = platform::Clock::shared().uptime();
    if (pendingReload_) {
        pendingReload_->cancel();
    } else {
        burstStartedAt_ = now;
        platform::Console::write("Kestramond: Config file changed, reloading...");
    }
    std::weak_ptr<ConfigManager*> weak = alive_;
    pendingReload_.emplace([weak] {
        auto self = weak.lock();
        if (!self) return;
        (*self)->pendingReload_.reset();
        (*self)->reload();
        if ((self = weak.lock())) (*self)->startWatching();
    });
    const double due = std::min(now + kReloadDelay, burstStartedAt_ + kReloadLatest);
    platform::MainQueue::asyncAfter(std::max(0.0, due - now), *pendingReload_);
}

void ConfigManager::closeWatchers() {
    for (auto* source : {&fileWatcherSource_, &folderWatcherSource_}) {
        if (!*source) continue;
        (*source)->cancel();
        source->reset();
    }
}

void ConfigManager::stopWatching() {
    closeWatchers();
    if (pendingReload_) pendingReload_->cancel();
    pendingReload_.reset();
}

bool ConfigManager::writeBackIfMissing() {
    // Only a configuration that came from the file (not held while latched) is the user's.
    if (!hasLoadedConfig_ || saveLatchedOff_) return false;
    if (platform::Files::info(configFile())) return false;
    platform::Files::createDirectories(configDir_);
    lastSavedData_.reset();
    lastSavedConfig_.reset();
    DebugLog::write("[CONFIG] config.json went missing — writing the configuration in memory back");
    save(config_);
    return true;
}

void ConfigManager::reload() {
    // The save announces, restarts the watcher and leaves nothing to reload.
    if (writeBackIfMissing()) return;
    // Compared by their encoded texts, not field by field: decoding draws fresh ids (steps,
    // placements, profiles) that are never written, so two loads of one file would never compare
    // equal.
    const std::optional<std::string> before = encodedText(config_);
    const bool wasLatched = saveLatchedOff_;

    lastSavedData_.reset();
    lastSavedConfig_.reset();
    load();

    const char* reason = nullptr;
    if (!wasLatched && saveLatchedOff_) {
        reason = "the save latch was set";
    } else if (wasLatched && !saveLatchedOff_) {
        reason = "the save latch was lifted";
    } else {
        const std::optional<std::string> after = encodedText(config_);
        if (!before || !after || *before != *after) reason = "config.json changed on disk";
    }
    if (reason) SettingsRebuild::shared().rebuild(reason);

    if (onConfigChanged) onConfigChanged();
    platform::NotificationCenter::default_().post(
        std::string(ConfigNotifications::configDidChange));
}

}  // namespace kestramond
