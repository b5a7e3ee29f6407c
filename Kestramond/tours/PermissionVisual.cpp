/*
 * Draws one settings-like row whose switch follows the granted flag alone. Nothing in it takes
 * input, so only a change of that flag moves the knob, and the move is animated.
 */
#include "Kestramond/tours/PermissionVisual.h"

#include <string>

#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/view/Motion.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Font.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

ui::View PermissionVisual::body(ui::Context&) const {
    // With reduced motion the knob keeps this short ease-out. Otherwise a spring replaces it, with
    // the stored response and damping if prefs.uniform is set, else with 0.35 and 0.7.
    ui::Animation flip = ui::Animation::easeOut(0.12);
    if (!platform::Workspace::shared().reduceMotion()) {
        const Motion::SpringPrefs prefs = Motion::springPrefsStore().value();
        flip = prefs.uniform ? ui::Animation::spring(prefs.response, prefs.damping, 0)
                             : ui::Animation::spring(0.35, 0.7, 0);
    }
    ui::View badge = ui::ZStack({ui::fill(ui::Circle{}, Color::black).frame(30, 30),
                                 ui::View(KestramondMark{16})});
    // The knob would touch the capsule's end at an offset of (46 - 23) / 2 = 11.5. At 9.5 it
    // leaves a 2 point rim, the same as the (27 - 23) / 2 above and below it.
    ui::View toggle =
        ui::ZStack({ui::fill(ui::Capsule{}, granted ? Color::green : Color::gray.opacity(0.35))
                        .frame(46, 27),
                    ui::fill(ui::Circle{}, Color::white(1)).frame(23, 23).offset(granted ? 9.5 : -9.5, 0)})
            .animation(flip, granted)
            .tag(granted ? "permission switch on" : "permission switch off");
    return ui::HStack({std::move(badge),
                       ui::Text(std::string(BuildInfo::kEditionName))
                           .font(Font::system(14, FontWeight::medium)),
                       ui::Spacer(), std::move(toggle)},
                      12)
        .padding(platform::EdgeInsets{0, 16, 0, 16})
        .frame(330, 58)
        .background(ui::fill(ui::RoundedRectangle{14, ui::Corners::continuous},
                             Color::primary.opacity(0.06)));
}

}  // namespace kestramond
