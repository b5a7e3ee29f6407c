#pragma once

// One section of a settings tab: an optional header line (the title, 13 pt semibold, and a
// trailing accessory), the content on a rounded card (or plain) and an optional footer in the
// caption style.

#include <optional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct SettingsSection {
    std::optional<std::string> title;
    std::optional<std::string> footer;
    // None: an empty view.
    platform::ui::View trailingAccessory;
    bool plain = false;
    platform::ui::View content;

    static constexpr double kCornerRadius = 16;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
