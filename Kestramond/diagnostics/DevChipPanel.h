#pragma once

// The window the developer chips stand in (the animation speed chip, the guide bench): a
// borderless panel that never takes the keys, with a shadow, on every space and over full-screen
// apps, dragged by its background; and where they stand, the primary screen's visible frame.

#include <memory>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

std::shared_ptr<ZonePanel> devChipPanel(platform::Size size, platform::WindowLevel level);
platform::Rect devChipArea();

}  // namespace kestramond
