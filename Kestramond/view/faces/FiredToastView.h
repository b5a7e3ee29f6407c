#pragma once

// A pill's face as a chip at a given size, as the pill would appear (the pill editor's icon
// button, the library rows). It redraws when a favicon arrives, as every chip does.

#include <optional>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FiredToastView {
    SliceConfig slice;
    double pillSize = 0;
    bool showLabels = true;
    std::optional<SwitcherIconScale> switcher;

    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
