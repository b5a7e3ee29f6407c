/*
 * Draws the card as one row, the schematic, the two texts and the switch, over a faint rounded
 * fill with a hairline outline. The bound value is read once for each drawing and sets how the
 * schematic looks; the switch writes the same binding, and a change of the value is what calls the
 * host back.
 */
#include "Kestramond/settings/SchematicToggleCard.h"

#include <limits>

#include "Kestramond/settings/GestureSchematic.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

ui::View SchematicToggleCard::body(ui::Context&) const {
    const bool on = isOn.get();
    const ui::RoundedRectangle shape{12, Corners::continuous};
    // Copied so that the change handler owns its callback and holds no pointer to this card value.
    const auto flip = onFlip;
    // The text column may grow without limit, which pushes the switch to the trailing edge, and
    // the description wraps to as many lines as it needs. The outline lies above the whole row, so
    // it must let clicks through or the switch could not be reached.
    return ui::HStack(
               {ui::View(GestureSchematic{variant, std::nullopt})
                    .frame(148, 100)
                    .opacity(on ? 1 : 0.3)
                    .grayscale(on ? 0 : 1)
                    .animation(ui::Animation::easeOut(0.2), on)
                    .tag("toggle-card-schematic"),
                ui::VStack({ui::Text(title).font(Font::system(12.5, FontWeight::semibold)),
                            ui::Text(desc)
                                .font(Font::system(10.5))
                                .foreground(Color::secondary)
                                .multilineTextAlignment(ui::TextAlignment::leading)
                                .fixedSize(false, true)},
                           4, ui::HorizontalAlignment::leading)
                    .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                               std::nullopt, std::nullopt, std::nullopt, ui::Alignment::leading()),
                // The text takes the width; the switch keeps 8 from it.
                ui::Spacer(8).frame(8, std::nullopt),
                ui::Toggle(isOn, ui::Text(""))
                    .toggleStyle(ui::ToggleStyle::switch_)
                    .labelsHidden()
                    .controlSize(ui::ControlSize::small)},
               14, ui::VerticalAlignment::center)
        .padding(14)
        .background(ui::fill(shape, Color::primary.opacity(0.03)))
        .overlay(ui::stroke(shape, Color::primary.opacity(0.09), ui::strokeWidth(0.5))
                     .allowsHitTesting(false))
        .onChange(on, [flip] {
            // Calling an empty std::function throws, so a card made without a callback is skipped
            // here.
            if (flip) flip();
        });
}

}  // namespace kestramond
