#pragma once

// The toggles pane beside the open ring: quick switches for newer ring behaviours and looks, and
// a three-way sub-menu style picker. Built from the live configuration (its values are the
// pane's own from then on); every flip saves a copy of the live configuration with that one
// field changed, plays the snap feel and is counted in the toggle statistics. Three groups of
// switches stay hidden until the more line is double-clicked. The chip is its collapsed face.

#include <array>
#include <functional>
#include <string>

#include "Kestramond/config/RadialConfig.h"
#include "Platform/ui/View.h"

namespace kestramond {

// One switch row: its title and explanation, and a switch bound to `isOn` that writes `key` of
// the live configuration.
struct LegendToggleRow {
    std::string title;
    std::string blurb;
    platform::ui::Binding<bool> isOn;
    bool RadialConfig::*key = nullptr;
    std::string stat;
    // After the save; empty for most rows.
    std::function<void()> onFlip;

    platform::ui::View body(platform::ui::Context&) const;
    // Inverts the switch, plays the feel, saves, runs `onFlip` and records the flip.
    void flip() const;
};

struct TogglesView {
    // The always-on trail follows a switch just flipped (the open ring syncs it); the app shell
    // fills it in at start-up.
    static inline void (*syncAlwaysOnTrail)() = [] {};
    std::function<void(bool)> onHoverChange;

    // The rows' switches, in the pane's order; the style and whether the groups show.
    static constexpr std::size_t kRowCount = 14;
    struct Values {
        std::array<bool, kRowCount> on{};
        std::string submenuStyle;
        bool showAllToggles = false;
        bool operator==(const Values&) const = default;
    };
    // What a new pane starts from.
    static Values fromLiveConfig();

    platform::ui::View body(platform::ui::Context&) const;

    // One option of the style picker: `value` stored, `label` shown.
    static platform::ui::View submenuStyleOption(const std::string& value, const std::string& label,
                                                 platform::ui::Binding<std::string> style);
};

struct TogglesChipView {
    std::function<void(bool)> onHoverChange;
    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
