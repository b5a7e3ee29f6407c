#pragma once

// A row of a settings section and the line between two rows: the row holds an optional symbol
// (15 pt, secondary, in a 22-point column), its title, flexible space and its control, held to
// at most 260 points at the trailing end; the divider lines up with the rows' 4-point inset.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/SettingsEnums.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SettingsRow {
    std::string title;
    std::optional<std::string> icon;
    platform::ui::View content;
    // The title keeps to one line at its full width (a short status beside a few buttons).
    bool titleOnOneLine = false;

    static constexpr double kControlMaxWidth = 260;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct SettingsRowDivider {
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const SettingsRowDivider&) const = default;
};

// A switch as the settings rows draw it: the switch style, small, its label hidden.
platform::ui::View settingsSwitch(platform::ui::Binding<bool> isOn);
// The same drawn at 75 %, flush with the row's trailing edge.
platform::ui::View settingsTrailingSwitch(platform::ui::Binding<bool> isOn);

// A pop-up picker over the given cases of a setting (every case when none are given), each with
// the label the settings show for it and tagged with its stored name; its label hidden.
template <platform::TabledEnum E>
platform::ui::View settingsPicker(platform::ui::Binding<E> selection, std::vector<E> cases = {}) {
    if (cases.empty())
        for (E value : allCases<E>()) cases.push_back(value);
    std::vector<std::pair<E, platform::ui::PickerOption>> options;
    for (E value : cases)
        options.push_back({value, {std::string(settingsLabel(value)),
                                   std::string(platform::enumName(value)), {}, {}}});
    return platform::ui::Picker("", std::move(selection), std::move(options)).labelsHidden();
}

}  // namespace kestramond
