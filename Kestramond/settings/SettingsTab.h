#pragma once

// The settings window's tabs in sidebar order; the raw value is the sidebar title.

#include <array>
#include <string_view>

namespace kestramond {

enum class SettingsTab { trigger, behavior, appearance, more, recommendations, developer, debug };

struct SettingsTabInfo {
    SettingsTab tab;
    std::string_view caseName;
    std::string_view title;
};

inline constexpr std::array<SettingsTabInfo, 7> kSettingsTabs{{
    {SettingsTab::trigger, "trigger", "Open"},
    {SettingsTab::behavior, "behavior", "Feel"},
    {SettingsTab::appearance, "appearance", "Look"},
    {SettingsTab::more, "more", "More"},
    {SettingsTab::recommendations, "recommendations", "Suggestions"},
    {SettingsTab::developer, "developer", "Developer"},
    {SettingsTab::debug, "debug", "Debug"},
}};

}  // namespace kestramond
