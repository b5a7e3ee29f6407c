// Watching config.json for outside changes (an edit by hand, a restored backup) and reloading it.
#include <exception>
#include <optional>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/config/SettingsRebuild.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Measured from the event: an editor's save is usually done by then.
constexpr double kReloadDelay = 0.3;

std::optional<std::string> encodedText(const RadialConfig& config) {
    try {
        return config.encode();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void ConfigManager::startWatching() {
    stopWatching();
    std::weak_ptr<ConfigManager*> weak = alive_;
    using platform::FileSource;
    // Every delivered event schedules a reload of its own; nothing merges them. The restart after
    // each reload opens whatever file is at the path then: after an atomic replacement the old
    // watch still refers to the replaced file.
    fileWatcherSource_ = FileSource::watch(
        configFile(), FileSource::write | FileSource::rename | FileSource::delete_,
        [weak](FileSource::Events) {
            if (weak.expired()) return;
            platform::Console::write("Kestramond: Config file changed, reloading...");
            platform::MainQueue::asyncAfter(kReloadDelay, [weak] {
                if (auto self = weak.lock()) (*self)->reload();
                if (auto self = weak.lock()) (*self)->startWatching();
            });
        });
}

void ConfigManager::stopWatching() {
    if (!fileWatcherSource_) return;
    fileWatcherSource_->cancel();
    fileWatcherSource_.reset();
}

void ConfigManager::reload() {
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
