#include "Kestramond/usage/UsageObserver.h"

#include "Platform/foundation/Coding.h"

namespace kestramond {

namespace {

// A key whose value does not convert as a whole leaves that map empty.
template <class Map>
Map usageFileMap(const platform::JsonReader& root, std::string_view key, bool& whole) {
    if (!root.hasKey(key)) return {};
    try {
        return root[key].decode<Map>();
    } catch (const std::exception&) {
        whole = false;
        return {};
    }
}

}  // namespace

UsageSnapshot::FileRead UsageSnapshot::read(std::string_view bytes) {
    FileRead out;
    platform::Json json;
    try {
        json = platform::parseJson(bytes);
    } catch (const std::exception&) {
        out.whole = false;
        return out;
    }
    if (!json.is_object()) {
        out.whole = false;
        return out;
    }
    const platform::JsonReader root(json);
    UsageSnapshot& s = out.snapshot;
    s.chords = usageFileMap<std::map<std::string, std::int64_t>>(root, "chords", out.whole);
    s.chordsByDay = usageFileMap<std::map<std::string, std::map<std::string, std::int64_t>>>(
        root, "chordsByDay", out.whole);
    s.lastUsed = usageFileMap<std::map<std::string, double>>(root, "lastUsed", out.whole);
    s.appActivations = usageFileMap<std::map<std::string, std::int64_t>>(root, "appActivations", out.whole);
    s.appPairs = usageFileMap<std::map<std::string, std::int64_t>>(root, "appPairs", out.whole);
    const auto since = json.find("since");
    if (since != json.end() && since->is_string()) {
        s.since = since->get<std::string>();
        out.hasSince = true;
    } else if (since != json.end()) {
        out.whole = false;
    }
    return out;
}

std::string UsageSnapshot::encoded() const {
    platform::Json all = platform::Json::object();
    all["chords"] = chords;
    all["chordsByDay"] = chordsByDay;
    all["lastUsed"] = lastUsed;
    all["appActivations"] = appActivations;
    all["appPairs"] = appPairs;
    all["since"] = since;
    return platform::writeJsonPretty(all);
}

}  // namespace kestramond
