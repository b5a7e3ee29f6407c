#pragma once

// One card of the navigation presets carousel: the preset's name and a short summary, a mark
// on the active card, and a menu of Rename…, Duplicate and (when offered) Delete. A click on
// the card anywhere but its menu runs `onTap`. Its width is the carousel's; at least 76 high.

#include <functional>
#include <string>

#include "Kestramond/config/NavigationProfile.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct NavigationPresetCard {
    NavigationProfile profile;
    bool isActive = false;
    std::string summary;
    std::function<void()> onTap;
    std::function<void()> onRename;
    std::function<void()> onDuplicate;
    // Empty: no Delete item and no divider before it.
    std::function<void()> onDelete;

    static constexpr double kMinHeight = 76;
    static constexpr double kCornerRadius = 16;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

// The rename dialog of a preset, shown while `isPresentedID` is set: a name field bound to
// `name`, "Save" running `onCommit`, and "Cancel", which clears the id and empties the name.
// Any other dismissal clears the id.
struct NavigationPresetRenameAlert {
    platform::ui::Binding<std::optional<platform::Uuid>> isPresentedID;
    platform::ui::Binding<std::string> name;
    std::function<void()> onCommit;

    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

}  // namespace kestramond
