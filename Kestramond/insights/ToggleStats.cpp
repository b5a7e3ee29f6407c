#include "Kestramond/insights/ToggleStats.h"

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

std::optional<platform::Date> toggleStatsDate(const platform::JsonReader& reader,
                                              std::string_view key) {
    const auto text = reader.optional<std::string>(key);
    if (!text) return std::nullopt;
    const auto date = platform::parseIso8601(*text);
    if (!date) reader[key].fail("Expected date string to be ISO8601-formatted.");
    return date;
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
    try {
        const platform::Json json = platform::parseJson(read.bytes);
        const platform::JsonReader root(json);
        std::map<std::string, Entry> entries;
        for (const std::string& key : root.keys()) {
            const platform::JsonReader r = root[key];
            Entry e;
            e.flips = r.required<std::int64_t>("flips");
            e.lastFlip = toggleStatsDate(r, "lastFlip");
            e.onSeconds = r.required<double>("onSeconds");
            e.offSeconds = r.required<double>("offSeconds");
            e.lastState = r.optional<bool>("lastState");
            e.lastStateSince = toggleStatsDate(r, "lastStateSince");
            entries.emplace(key, e);
        }
        entries_ = std::move(entries);
    } catch (const std::exception&) {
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

    platform::Json all = platform::Json::object();
    for (const auto& [name, entry] : entries_) {
        platform::Json j = platform::Json::object();
        j["flips"] = entry.flips;
        if (entry.lastFlip) j["lastFlip"] = platform::iso8601(*entry.lastFlip);
        j["onSeconds"] = entry.onSeconds;
        j["offSeconds"] = entry.offSeconds;
        if (entry.lastState) j["lastState"] = *entry.lastState;
        if (entry.lastStateSince) j["lastStateSince"] = platform::iso8601(*entry.lastStateSince);
        all[name] = std::move(j);
    }
    platform::Files::createDirectories(toggleStatsFile().parent_path());
    if (keepAside_) {
        const std::string aside = std::string(kFileName) + ".bak-unreadable-" +
                                  ConfigManager::backupStamp(now);
        (void)platform::Files::copy(toggleStatsFile(), toggleStatsFile().parent_path() / aside);
        keepAside_ = false;
    }
    (void)platform::Files::writeAtomically(toggleStatsFile(), platform::writeJsonPretty(all));
}

}  // namespace kestramond
