// The small cards of the look tab after the sounds: the trails, the custom pointer, the screen's
// corners and the menu's size. The switches go through the app delegate's setters, which save and
// apply at once; the two sizes save the appearance themselves.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/panel/SidePanelApp.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

ui::View SidePanelView::trailsCardContent() const {
    return ui::VStack(
        {toggleRow("Pointer trail", std::nullopt, "scribble.variable", bind(&SidePanelState::trailOn),
                   [](bool on) {
                       if (SidePanelApp* app = appDelegate()) app->setTrail(on);
                   }),
         divider(),
         toggleRow("Glide trail", "When the menu carries the pointer, into a folder", "wind",
                   bind(&SidePanelState::glideTrailOn),
                   [](bool on) {
                       if (SidePanelApp* app = appDelegate()) app->setGlideTrail(on);
                   })},
        0, ui::HorizontalAlignment::leading);
}

ui::View SidePanelView::pointerCardContent() const {
    const ui::StateRef<SidePanelState> state = *state_;
    return toggleRow("Custom pointer", "A white dot that rides the pointer", "circle.fill",
                     bind(&SidePanelState::pointerOn), [state](bool on) {
                         if (SidePanelApp* app = appDelegate()) app->setCustomPointer(on);
                         // What the setter stores, so every card showing the style agrees.
                         SidePanelState next = state.get();
                         next.cursorStyle = on ? "dot" : "system";
                         state.set(std::move(next));
                     });
}

ui::View SidePanelView::screenCardContent() const {
    return toggleRow("Round bottom corners", "Matches the built-in display's top corners",
                     "rectangle.bottomhalf.inset.filled", bind(&SidePanelState::cornersOn),
                     [](bool on) {
                         if (SidePanelApp* app = appDelegate()) app->setRoundBottomCorners(on);
                     });
}

ui::View SidePanelView::menuSizeCardContent() const {
    const AppearanceConfig& shipped = ConfigManager::shippedDefaults().appearance;
    return ui::VStack(
        {sliderRow("Pill size", "square.on.square", bind(&SidePanelState::pillSizeValue), 44, 90, 1,
                   shipped.pillSize, false,
                   [](double v) {
                       writeLookSlider("Pill size",
                                       [v](RadialConfig& c) { c.appearance.pillSize = v; });
                   }),
         divider(),
         sliderRow("Ring spacing", "circle.dashed", bind(&SidePanelState::ringSpacing), 80, 160, 2,
                   shipped.orbitRadius, false, [](double v) {
                       writeLookSlider("Ring spacing",
                                       [v](RadialConfig& c) { c.appearance.orbitRadius = v; });
                   })},
        0, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
