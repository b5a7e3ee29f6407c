#pragma once

// Stand-in for the tray column's view until the library's views are built: a glass card headed
// "Tray" with the number of pills the library's tray holds, redrawn when the tray or the card
// glass changes.

#include <string>

#include "Kestramond/library/PillLibrary.h"
#include "Kestramond/overlays/CardGlassChoice.h"
#include "Kestramond/overlays/MonoCardBackground.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct TrayColumnView {
    PillLibrary* library = nullptr;
    CardGlassChoice* glass = nullptr;

    platform::ui::View body(platform::ui::Context& ctx) const {
        namespace ui = platform::ui;
        if (library) ctx.observe(*library);
        if (glass) ctx.observe(*glass);
        const std::size_t count = library ? library->tray().size() : 0;
        return ui::VStack({ui::Symbol("tray").font(ui::Font::system(15, ui::FontWeight::semibold)),
                           ui::Text("Tray").font(ui::Font::system(11, ui::FontWeight::semibold)),
                           ui::Text(std::to_string(count))
                               .font(ui::Font::system(11).withMonospacedDigits())
                               .foreground(ui::Color::secondary),
                           ui::Spacer()},
                          6)
            .padding(platform::EdgeInsets{14, 6, 14, 6})
            .flexFrame(std::nullopt, std::nullopt, 1e9, std::nullopt, std::nullopt, 1e9)
            .background(ui::View(MonoCardBackground{
                24, false, glass ? glass->style() : std::string("frost"), std::nullopt}));
    }
};

}  // namespace kestramond
