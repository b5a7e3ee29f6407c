#include "Kestramond/usage/ShortcutMapStore.h"

namespace kestramond {

namespace {

platform::Date shortcutMapDate(const platform::JsonReader& r, std::string_view key) {
    return platform::Date::fromReferenceSeconds(r.required<double>(key));
}

}  // namespace

ShortcutMapStore::SavedShortcut ShortcutMapStore::SavedShortcut::fromJSON(
    const platform::JsonReader& r) {
    if (!r.isObject()) r.typeMismatch("Dictionary");
    SavedShortcut s;
    s.key = r.required<std::string>("key");
    s.display = r.required<std::string>("display");
    s.label = r.required<std::string>("label");
    s.category = r.optional<std::string>("category");
    return s;
}

platform::Json ShortcutMapStore::SavedShortcut::toJSON() const {
    platform::Json j = {{"key", key}, {"display", display}, {"label", label}};
    if (category) j["category"] = *category;
    return j;
}

ShortcutMapStore::AppScan ShortcutMapStore::AppScan::fromJSON(const platform::JsonReader& r) {
    if (!r.isObject()) r.typeMismatch("Dictionary");
    AppScan scan;
    scan.name = r.required<std::string>("name");
    scan.scanned = shortcutMapDate(r, "scanned");
    scan.shortcuts = r.required<std::vector<SavedShortcut>>("shortcuts");
    return scan;
}

platform::Json ShortcutMapStore::AppScan::toJSON() const {
    return {{"name", name},
            {"scanned", scanned.referenceSeconds()},
            {"shortcuts", platform::toJson(shortcuts)}};
}

ShortcutMapStore::TestedCombo ShortcutMapStore::TestedCombo::fromJSON(
    const platform::JsonReader& r) {
    if (!r.isObject()) r.typeMismatch("Dictionary");
    TestedCombo t;
    t.key = r.required<std::string>("key");
    t.display = r.required<std::string>("display");
    t.verdict = r.required<std::string>("verdict");
    t.when = shortcutMapDate(r, "when");
    return t;
}

platform::Json ShortcutMapStore::TestedCombo::toJSON() const {
    return {{"key", key}, {"display", display}, {"verdict", verdict},
            {"when", when.referenceSeconds()}};
}

ShortcutMapStore ShortcutMapStore::decode(std::string_view bytes) {
    const platform::Json json = platform::parseJson(bytes);
    const platform::JsonReader root(json);
    if (!root.isObject()) root.typeMismatch("Dictionary");
    ShortcutMapStore store;
    store.apps = root.required<std::map<std::string, AppScan>>("apps");
    store.tested = root.required<std::vector<TestedCombo>>("tested");
    return store;
}

std::string ShortcutMapStore::encoded() const {
    const platform::Json json = {{"apps", platform::toJson(apps)},
                                 {"tested", platform::toJson(tested)}};
    return platform::writeJsonPretty(json);
}

}  // namespace kestramond
