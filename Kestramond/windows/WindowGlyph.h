#pragma once

// A window command's picture: a screen outline with the window's new place inside it, in the
// caller's foreground style. The shipped image when there is one, else drawn from the command's
// place (or a fixed place per command), with a symbol punched out of the window for some.

#include "Kestramond/windows/WindowCommand.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct WindowGlyph {
    static constexpr double kAspect = 1.35;

    WindowCommand command = WindowCommand::maximize;

    platform::ui::View body(platform::ui::Context& ctx) const;
    // The drawn picture in a space of width W and height T.
    static platform::ui::View fallback(WindowCommand command, double width, double height);
    bool operator==(const WindowGlyph&) const = default;
};

}  // namespace kestramond
