#pragma once

// Stand-in for the phone remote's display-stream shim until the phone remote is built: the
// window-list image of a rect of the global display space, from the window server, recorded in
// `StandInCalls`. None where the window server offers no such picture.

#include <optional>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Image.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

// `nominalResolution`: one pixel per point; otherwise the main screen's backing scale.
inline std::optional<platform::drawing::Image> CVDWindowListImage(platform::Rect displayRect,
                                                                  bool nominalResolution) {
    StandInCalls::record("CVDWindowListImage");
    platform::WindowServer* server = platform::WindowServer::installed();
    if (!server) return std::nullopt;
    double scale = 1;
    if (!nominalResolution)
        if (auto screen = platform::Screen::main()) scale = screen->backingScaleFactor;
    return server->windowListImage(displayRect, scale);
}

}  // namespace kestramond
