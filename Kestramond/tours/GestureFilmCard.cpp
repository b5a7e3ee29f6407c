/*
 * Wraps the popup's film view for one gesture and key in a dark rounded card, giving it an origin
 * of its own in place of the shared start.
 */
#include "Kestramond/tours/GestureFilmCard.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/tours/GestureDemoPopup.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;

ui::View GestureFilmCard::body(ui::Context& ctx) const {
    // Held as view state, so building the body again for another width or key finds the same
    // origin and the film runs on.
    const platform::Date origin =
        ctx.stateMade<platform::Date>("origin", [] { return platform::Clock::shared().now(); }).get();
    GestureDemoView film = GestureDemoPopup::view(
        kind, keyId, ConfigManager::shared().config().padCommitOnRelease(), width);
    film.origin = origin;
    const ui::RoundedRectangle shape{cornerRadius, ui::Corners::continuous};
    return ui::View(film)
        .background(ui::fill(shape, Color::white(0.11)))
        .overlay(ui::strokeBorder(shape, Color::white(1, 0.08), ui::strokeWidth(1)))
        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark)
        .tag("gestureFilm " + std::string(GestureDemo::toString(kind)) + " " + keyId);
}

}  // namespace kestramond
