#pragma once

// Colours shared across the settings window, the pill editor and the layer popover: the tone
// behind settings-like content, and the accent colour of each pill action kind.

#include <string_view>

#include "Platform/drawing/Color.h"

namespace kestramond {

struct SettingsLook {
    // The window background in light; an opaque grey (39/255) in dark. Made on first use; it
    // follows the appearance it is drawn in.
    static const platform::drawing::Color& contentTone();
    // The accent of a stored action-kind name, matched exactly (letter case counts); the
    // secondary colour for any other name, the empty one included.
    static platform::drawing::Color hue(std::string_view type);
};

}  // namespace kestramond
