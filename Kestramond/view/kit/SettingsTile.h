#pragma once

// The coloured symbol tiles of the settings kit: the tile itself, a clickable row led by one
// (with its trailing mark), and a large centred heading led by a large one. The pill editor, the
// layer popover and the settings window draw their rows and heroes with them.

#include <functional>
#include <optional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

// A rounded square: in light the tint's gradient under a white symbol; in dark a neutral grey
// gradient under the symbol in the tint.
struct SettingsTile {
    std::string symbol;
    platform::drawing::Color tint;
    double size = 0;

    static constexpr double kCornerFraction = 0.2237;
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const SettingsTile&) const = default;
};

// What a link row shows at its trailing end.
struct SettingsTrailing {
    enum class Kind { disclosure, check, none, chevron };
    Kind kind = Kind::none;
    // `disclosure`: open (the chevron turned down); `check`: on.
    bool on = false;

    static SettingsTrailing disclosure(bool open) { return {Kind::disclosure, open}; }
    static SettingsTrailing check(bool on) { return {Kind::check, on}; }
    static SettingsTrailing none() { return {}; }
    static SettingsTrailing chevron() { return {Kind::chevron, false}; }
    bool operator==(const SettingsTrailing&) const = default;
};

// A plain button row, at least 28 points high: a 26-point tile, the title, the detail, flexible
// space and the trailing mark. It never takes keyboard focus.
struct SettingsLinkRow {
    std::string symbol;
    platform::drawing::Color tint;
    std::string title;
    std::optional<std::string> detail;
    SettingsTrailing trailing;
    std::function<void()> action;

    platform::ui::View body(platform::ui::Context& ctx) const;

private:
    platform::ui::View trailingMark() const;
};

// A 48-point tile over the title (22 pt bold), the description (13 pt, secondary, centred,
// wrapping) and the accessory, centred across the full width.
struct SettingsHero {
    std::string symbol;
    platform::drawing::Color tint;
    std::string title;
    std::string description;
    platform::ui::View accessory;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
