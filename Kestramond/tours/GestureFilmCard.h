#pragma once

// Stand-in for the folder films until the tours are built: a card of the film's size that names
// the film and the key it shows (tag "gestureFilm <kind> <key>"); nothing plays. `origin` is
// when the film started: a card built anew starts it over.

#include <string>

#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/drawing/Font.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct GestureFilmCard {
    GestureDemo::Kind kind = GestureDemo::Kind::openAsSubmenu;
    std::string keyId = "control";
    double width = 320;
    double cornerRadius = 12;

    platform::ui::View body(platform::ui::Context& ctx) const {
        namespace ui = platform::ui;
        using platform::drawing::Color;
        (void)ctx.stateMade<double>("origin", [] { return platform::Clock::shared().uptime(); });
        const std::string name(GestureDemo::toString(kind));
        return ui::ZStack({fill(ui::RoundedRectangle{cornerRadius, ui::Corners::continuous},
                                Color::primary.opacity(0.06)),
                           ui::VStack({ui::Symbol("play.circle")
                                           .font(platform::drawing::Font::system(22))
                                           .foreground(Color::secondary),
                                       ui::Text(name)
                                           .font(platform::drawing::Font::system(11))
                                           .foreground(Color::secondary)},
                                      6)})
            .frame(width, width * 0.56)
            .tag("gestureFilm " + name + " " + keyId);
    }
};

}  // namespace kestramond
