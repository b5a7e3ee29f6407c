#pragma once

// Stand-in for the settings window's look until its kit is built: the colour behind settings
// content, in either scheme.

#include "Platform/drawing/Color.h"

namespace kestramond {

struct SettingsLook {
    static constexpr platform::drawing::Color contentTone = platform::drawing::Color::dynamic(
        platform::drawing::Color::white(0.96), platform::drawing::Color::rgb(0.14, 0.14, 0.15),
        "contentTone");
};

}  // namespace kestramond
