#include "Kestramond/usage/ShortcutMapStore.h"

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

bool shortcutMapBefore(const std::string& a, const std::string& b) {
    return platform::text::codePointCompare(a, b) < 0;
}

}  // namespace

std::filesystem::path ShortcutMapStore::file() {
    return ConfigManager::shared().configDir() / kFileName;
}

ShortcutMapStore ShortcutMapStore::load() {
    const platform::FileContents read = platform::Files::read(file());
    if (!read.ok()) return {};
    try {
        return decode(read.bytes);
    } catch (const std::exception&) {
        ShortcutMapStore empty;
        empty.unreadableOnDisk = true;
        return empty;
    }
}

void ShortcutMapStore::save() {
    const std::filesystem::path path = file();
    if (unreadableOnDisk && platform::Files::exists(path)) {
        const std::string aside = std::string(kFileName) + ".bak-unreadable-" +
                                  ConfigManager::backupStamp(platform::Clock::shared().now());
        if (!platform::Files::copy(path, path.parent_path() / aside).ok()) return;
    }
    if (platform::Files::writeAtomically(path, encoded()).ok()) unreadableOnDisk = false;
}

void ShortcutMapStore::record(const std::string& bundleId, const std::string& name,
                              const std::vector<MappedShortcut>& rows) {
    AppScan scan;
    scan.name = name;
    scan.scanned = platform::Clock::shared().now();
    scan.shortcuts.reserve(rows.size());
    for (const MappedShortcut& row : rows)
        scan.shortcuts.push_back({row.chordKey, row.display, row.label, row.category});
    apps[bundleId] = std::move(scan);
    save();
}

void ShortcutMapStore::recordTest(const std::string& key, const std::string& display,
                                  const std::string& verdict) {
    std::erase_if(tested, [&key](const TestedCombo& t) { return t.key == key; });
    tested.insert(tested.begin(), {key, display, verdict, platform::Clock::shared().now()});
    if (tested.size() > kTestedLimit) tested.resize(kTestedLimit);
    save();
}

std::vector<std::pair<std::string, const ShortcutMapStore::AppScan*>>
ShortcutMapStore::appsByName() const {
    std::vector<std::pair<std::string, const AppScan*>> out;
    out.reserve(apps.size());
    for (const auto& entry : apps) out.emplace_back(entry.first, &entry.second);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return shortcutMapBefore(a.second->name, b.second->name);
    });
    return out;
}

std::vector<std::pair<std::string, std::vector<ShortcutMapStore::SavedShortcut>>>
ShortcutMapStore::categoryGroups(const AppScan& scan) {
    std::vector<std::pair<std::string, std::vector<SavedShortcut>>> groups;
    for (const SavedShortcut& s : scan.shortcuts) {
        const std::string name = s.category.value_or("Other");
        auto it = std::find_if(groups.begin(), groups.end(), [&name](const auto& g) {
            return platform::text::codePointCompare(g.first, name) == 0;
        });
        if (it == groups.end()) {
            groups.push_back({name, {}});
            it = std::prev(groups.end());
        }
        it->second.push_back(s);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return shortcutMapBefore(a.first, b.first);
    });
    return groups;
}

}  // namespace kestramond
