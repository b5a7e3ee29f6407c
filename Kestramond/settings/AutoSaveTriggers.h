#pragma once

// The small modifiers by which the Open and Feel tabs store an edit the moment it is made: each
// watches its values and calls `onChange` once for every later change of any of them (never when
// the content is first shown), without debounce or coalescing. The settings view passes its
// general-fields save.

#include <functional>
#include <string>

#include <vector>

#include "Kestramond/config/NavigationProfile.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Platform/ui/View.h"

namespace kestramond {

// The eleven trigger strings.
struct TriggerAutoSaveTriggers {
    std::string trigger, contextTrigger, windowTrigger, switcherTrigger, padClickTrigger,
        pickerTrigger, pickerTriggerAlt, triggerAlt, contextTriggerAlt, windowTriggerAlt,
        switcherTriggerAlt;
    std::function<void()> onChange;

    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

// The five confirmation settings.
struct ConfirmationAutoSaveTriggers {
    ConfirmHoldDuration confirmHoldDuration = ConfirmHoldDuration::medium;
    ConfirmStyle confirmStyle = ConfirmStyle::submenu;
    bool confirmKnobPurist = false;
    bool confirmKeyboardPurist = false;
    FlickRequireConfirmBehavior flickRequireConfirmBehavior = FlickRequireConfirmBehavior::confirmSubmenu;
    std::function<void()> onChange;

    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

// The navigation presets and the active one: a change of the list (any field of any preset, by
// value) and a change of the index each call `onChange`, so one update changing both calls twice.
struct NavigationPresetSaveTriggers {
    std::vector<NavigationProfile> navigationProfiles;
    int activeNavigationProfileIndex = 0;
    std::function<void()> onChange;

    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

}  // namespace kestramond
