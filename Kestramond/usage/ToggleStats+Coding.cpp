#include "Kestramond/usage/ToggleStats.h"

#include "Platform/foundation/Coding.h"

namespace kestramond {

namespace {

std::optional<platform::Date> toggleStatsDate(const platform::JsonReader& reader,
                                              std::string_view key) {
    const auto text = reader.optional<std::string>(key);
    if (!text) return std::nullopt;
    const auto date = platform::parseIso8601(*text);
    if (!date) reader[key].fail("Expected date string to be ISO8601-formatted.");
    return date;
}

}  // namespace

std::optional<ToggleStats::Entries> ToggleStats::decode(std::string_view bytes) {
    try {
        const platform::Json json = platform::parseJson(bytes);
        const platform::JsonReader root(json);
        if (!root.isObject()) root.typeMismatch("Dictionary");
        Entries entries;
        for (const std::string& key : root.keys()) {
            const platform::JsonReader r = root[key];
            if (!r.isObject()) r.typeMismatch("Dictionary");
            Entry e;
            e.flips = r.required<std::int64_t>("flips");
            e.lastFlip = toggleStatsDate(r, "lastFlip");
            e.onSeconds = r.required<double>("onSeconds");
            e.offSeconds = r.required<double>("offSeconds");
            e.lastState = r.optional<bool>("lastState");
            e.lastStateSince = toggleStatsDate(r, "lastStateSince");
            entries.emplace(key, e);
        }
        return entries;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ToggleStats::encode(const Entries& entries) {
    platform::Json all = platform::Json::object();
    for (const auto& [name, entry] : entries) {
        platform::Json j = platform::Json::object();
        j["flips"] = entry.flips;
        if (entry.lastFlip) j["lastFlip"] = platform::iso8601(*entry.lastFlip);
        j["onSeconds"] = entry.onSeconds;
        j["offSeconds"] = entry.offSeconds;
        if (entry.lastState) j["lastState"] = *entry.lastState;
        if (entry.lastStateSince) j["lastStateSince"] = platform::iso8601(*entry.lastStateSince);
        all[name] = std::move(j);
    }
    return platform::writeJsonPretty(all);
}

}  // namespace kestramond
