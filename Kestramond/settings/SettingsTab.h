#pragma once

// The settings window's tabs, in order: the raw value is the tab's title and its identity.

#include <array>
#include <optional>
#include <string_view>

namespace kestramond {

enum class SettingsTab { trigger, behavior, appearance, more, recommendations, developer, debug };

struct SettingsTabInfo {
    SettingsTab tab;
    std::string_view caseName;
    std::string_view title;
    std::string_view symbol;
};

inline constexpr std::array<SettingsTabInfo, 7> kSettingsTabs{{
    {SettingsTab::trigger, "trigger", "Open", "keyboard"},
    {SettingsTab::behavior, "behavior", "Feel", "hand.draw"},
    {SettingsTab::appearance, "appearance", "Look", "paintbrush"},
    {SettingsTab::more, "more", "More", "ellipsis.circle"},
    {SettingsTab::recommendations, "recommendations", "Suggestions", "sparkles"},
    {SettingsTab::developer, "developer", "Developer", "hammer"},
    {SettingsTab::debug, "debug", "Debug", "ladybug"},
}};

constexpr const SettingsTabInfo& settingsTabInfo(SettingsTab tab) {
    return kSettingsTabs[static_cast<std::size_t>(tab)];
}
// The title: the raw value.
constexpr std::string_view settingsTabTitle(SettingsTab tab) {
    return settingsTabInfo(tab).title;
}
constexpr std::string_view settingsTabSymbol(SettingsTab tab) {
    return settingsTabInfo(tab).symbol;
}
// The tab whose title is exactly `title` (letter case counts), or none.
constexpr std::optional<SettingsTab> settingsTabFromRawValue(std::string_view title) {
    for (const auto& info : kSettingsTabs)
        if (info.title == title) return info.tab;
    return std::nullopt;
}

}  // namespace kestramond
