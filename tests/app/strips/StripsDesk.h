#pragma once

// Writes a window of the strips over a grey desk to build/snapshots/strips/<name>.png, so the
// translucent outlines and glass show as a user would see them.

#include <string>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"

namespace kestramond::testing {

inline bool stripsDeskPng(const platform::Window& window, const std::string& name,
                          double scale = 2) {
    platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
    const platform::Size size = window.frame().size;
    platform::drawing::RenderSurface surface(size, scale);
    surface.context().fill(platform::drawing::Path::rect({{0, 0}, size}),
                           platform::drawing::Color::rgb(0.35, 0.38, 0.42));
    surface.context().drawImage(platform::renderWindowContent(window, scale), {{0, 0}, size});
    return surface.image().writePng(platform::testing::snapshotPath(name, "strips"));
}

}  // namespace kestramond::testing
