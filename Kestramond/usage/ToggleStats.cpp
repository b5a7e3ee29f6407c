#include "Kestramond/usage/ToggleStats.h"

#include "Kestramond/config/ConfigManager.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

std::filesystem::path toggleStatsFile() {
    return ConfigManager::shared().configDir() / ToggleStats::kFileName;
}

}  // namespace

ToggleStats& ToggleStats::shared() {
    static ToggleStats* instance = [] {
        auto* made = new ToggleStats;
        platform::ResetHooks::add("ToggleStats", [made] {
            made->entries_.clear();
            made->loaded_ = false;
            made->keepAside_ = false;
        });
        return made;
    }();
    return *instance;
}

void ToggleStats::ensureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    const auto read = platform::Files::read(toggleStatsFile());
    if (!read.ok()) return;
    if (auto entries = decode(read.bytes)) {
        entries_ = std::move(*entries);
    } else {
        // An unreadable file counts as none; the next flip writes a fresh one, after keeping a
        // copy of this one.
        keepAside_ = true;
    }
}

void ToggleStats::record(const std::string& key, bool isOn) {
    ensureLoaded();
    const platform::Date now = platform::Clock::shared().now();
    Entry& e = entries_[key];
    if (e.lastState && e.lastStateSince) {
        const double elapsed = now.since(*e.lastStateSince);
        if (elapsed > 0) (*e.lastState ? e.onSeconds : e.offSeconds) += elapsed;
    }
    e.flips += 1;
    e.lastFlip = now;
    e.lastStateSince = now;
    e.lastState = isOn;

    platform::Files::createDirectories(toggleStatsFile().parent_path());
    if (keepAside_) {
        const std::string aside = std::string(kFileName) + ".bak-unreadable-" +
                                  ConfigManager::backupStamp(now);
        (void)platform::Files::copy(toggleStatsFile(), toggleStatsFile().parent_path() / aside);
        keepAside_ = false;
    }
    (void)platform::Files::writeAtomically(toggleStatsFile(), encode(entries_));
}

}  // namespace kestramond
