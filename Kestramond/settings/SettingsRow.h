#pragma once

// A row of a settings section and the line between two rows: the row holds an optional symbol
// (15 pt, secondary, in a 22-point column), its title, flexible space and its control, held to
// at most 260 points at the trailing end; the divider lines up with the rows' 4-point inset.

#include <optional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct SettingsRow {
    std::string title;
    std::optional<std::string> icon;
    platform::ui::View content;

    static constexpr double kControlMaxWidth = 260;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct SettingsRowDivider {
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const SettingsRowDivider&) const = default;
};

// A switch as the settings rows draw it: the switch style, small, its label hidden.
platform::ui::View settingsSwitch(platform::ui::Binding<bool> isOn);

}  // namespace kestramond
