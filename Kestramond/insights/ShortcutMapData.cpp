#include "Kestramond/insights/ShortcutMapData.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_set>

#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

namespace {

MappedShortcut shortcutMapRow(const std::string& chord, std::string label,
                              std::optional<std::string> category = std::nullopt) {
    return {platform::Uuid::random(), RecommendationEngine::normalized(chord),
            HotkeyDisplay::format(chord), std::move(label), std::move(category)};
}

bool shortcutMapLess(const std::string& a, const std::string& b) {
    return platform::text::codePointCompare(a, b) < 0;
}

// A dictionary key as the decimal integer it spells ("+" allowed), or none.
std::optional<int> shortcutMapId(const std::string& key) {
    std::string_view digits = key;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return value;
}

// A JSON integer that fits in 64 bits, or none (a whole double reads as an integer).
std::optional<std::int64_t> shortcutMapInteger(const platform::Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (d >= -9.2e18 && d <= 9.2e18 && d == static_cast<double>(static_cast<std::int64_t>(d)))
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// On when "enabled" is a true Boolean or the integer 1.
bool shortcutMapEnabled(const platform::Json& entry) {
    const auto it = entry.find("enabled");
    if (it == entry.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    return it->is_number_integer() && shortcutMapInteger(*it) == 1;
}

}  // namespace

const std::map<int, std::string>& ShortcutMapData::systemShortcutNames() {
    static const std::map<int, std::string> names = {
        {27, "Move focus to next window"},
        {28, "Screenshot \u2192 file"},
        {29, "Screenshot \u2192 clipboard"},
        {30, "Window screenshot \u2192 file"},
        {31, "Window screenshot \u2192 clipboard"},
        {32, "Mission Control"},
        {33, "Application windows"},
        {36, "Show Desktop"},
        {52, "Turn Dock hiding on/off"},
        {60, "Previous input source"},
        {61, "Next input source"},
        {64, "Show Spotlight"},
        {65, "Finder search window"},
        {79, "Move left a space"},
        {81, "Move right a space"},
        {98, "Show Help menu"},
        {160, "Launchpad"},
        {163, "Show Notification Center"},
        {184, "Screenshot options"},
        {222, "Quick Note"},
    };
    return names;
}

std::vector<MappedShortcut> ShortcutMapData::kestramondShortcuts() {
    const RadialConfig& config = ConfigManager::shared().config();
    std::vector<MappedShortcut> rows;
    if (!config.trigger.empty()) rows.push_back(shortcutMapRow(config.trigger, "Open the radial menu"));
    if (!config.contextTrigger.empty())
        rows.push_back(shortcutMapRow(config.contextTrigger, "Open the context menu"));
    for (const PillDispatch::ConfigPill& pill : PillDispatch::allConfigPills()) {
        if (ActionType::from(pill.slice.actionType) != ActionType::hotkey) continue;
        if (pill.slice.hotkey.empty()) continue;
        rows.push_back(
            shortcutMapRow(pill.slice.hotkey, pill.slice.label.empty() ? "(pill)" : pill.slice.label));
    }
    return rows;
}

std::vector<MappedShortcut> ShortcutMapData::appShortcuts(const std::string& bundleId) {
    const auto scanned = MenuBarScanner::quickScan(bundleId);
    if (!scanned) return {};
    std::vector<MappedShortcut> rows;
    std::unordered_set<std::string> seen;
    for (const DiscoveredShortcut& found : *scanned) {
        if (found.label.empty()) continue;
        MappedShortcut row = shortcutMapRow(
            found.hotkeyNatural, found.label,
            found.path.empty() ? std::nullopt : std::optional<std::string>(found.path.front()));
        if (!seen.insert(row.chordKey + row.label).second) continue;
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const MappedShortcut& a, const MappedShortcut& b) {
        const std::string ca = a.category.value_or("~");
        const std::string cb = b.category.value_or("~");
        const int byCategory = platform::text::codePointCompare(ca, cb);
        if (byCategory != 0) return byCategory < 0;
        return shortcutMapLess(a.label, b.label);
    });
    return rows;
}

std::vector<MappedShortcut> ShortcutMapData::systemShortcuts() {
    const auto suite = platform::UserDefaults::suite(kSymbolicHotkeysDomain);
    if (!suite) return {};
    const auto hotkeys = suite->json(kSymbolicHotkeysKey);
    if (!hotkeys) return {};
    return systemShortcuts(*hotkeys);
}

std::vector<MappedShortcut> ShortcutMapData::systemShortcuts(const platform::Json& hotkeys) {
    if (!hotkeys.is_object()) return {};
    const auto& names = systemShortcutNames();
    std::vector<MappedShortcut> rows;
    for (const auto& item : hotkeys.items()) {
        const auto id = shortcutMapId(item.key());
        if (!id) continue;
        const auto name = names.find(*id);
        if (name == names.end()) continue;
        const platform::Json& entry = item.value();
        if (!entry.is_object() || !shortcutMapEnabled(entry)) continue;
        const auto value = entry.find("value");
        if (value == entry.end() || !value->is_object()) continue;
        const auto parameters = value->find("parameters");
        if (parameters == value->end() || !parameters->is_array() || parameters->size() < 3)
            continue;
        std::vector<std::int64_t> numbers;
        for (const platform::Json& p : *parameters) {
            const auto n = shortcutMapInteger(p);
            if (!n) break;
            numbers.push_back(*n);
        }
        if (numbers.size() != parameters->size()) continue;
        // A key code or mask a chord cannot hold is not a shortcut anyone can press.
        if (numbers[1] < 0 || numbers[1] > 0xFFFF || numbers[2] < 0) continue;
        const auto keyCode = static_cast<std::uint16_t>(numbers[1]);
        const auto mask = static_cast<std::uint64_t>(numbers[2]);
        const std::string key =
            KeyCodeMap::keyName(keyCode).value_or("#" + std::to_string(numbers[1]));
        rows.push_back(shortcutMapRow(KeyCodeMap::chord(key, mask), name->second));
    }
    std::sort(rows.begin(), rows.end(), [](const MappedShortcut& a, const MappedShortcut& b) {
        return shortcutMapLess(a.label, b.label);
    });
    return rows;
}

}  // namespace kestramond
