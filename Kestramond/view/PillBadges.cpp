#include "Kestramond/view/PillBadges.h"

#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using platform::drawing::Material;

ui::View SecurityBadge::body(ui::Context&) const {
    return ui::Symbol(std::string(kind.symbol()))
        .font(Font::system(10.5, FontWeight::bold))
        .foreground(Color::white(1))
        .frame(SafeguardBadge::diameter, SafeguardBadge::diameter)
        .background(ui::fill(ui::Circle{}, RingPalette::ink()));
}

ui::View EditBadge::body(ui::Context&) const {
    return ui::Symbol(symbol)
        .font(Font::system(10, FontWeight::bold))
        .foreground(glyphTint)
        .frame(22, 22)
        .background(ui::fill(ui::Circle{}, tint))
        .shadow(Color::black.opacity(0.4), 2, 0, 1);
}

ui::View MinusBadge::body(ui::Context&) const {
    return ui::Symbol("minus")
        .font(Font::system(12, FontWeight::medium))
        .foreground(Color::label)
        .frame(22, 22)
        .background(ui::fill(ui::Circle{}, Material::regular))
        .background(ui::fill(ui::Circle{}, Color::systemGray.opacity(0.35)));
}

ui::View SecurityBadgeOverlay::body(ui::Context&, ui::View content) const {
    const double k = SafeguardBadge::centreOffset * pillSize;
    ui::View badgeView =
        badge ? ui::View(SecurityBadge{*badge}).offset(k, k).allowsHitTesting(false) : ui::View{};
    // The safeguard badge shows, moves and hides at once, whatever the caller animates.
    return content.overlay(
        ui::ZStack({badgeView}).transaction([](ui::Transaction& t) { t.animation.reset(); }));
}

ui::View EditBadgeOverlay::badges() const {
    const double kx = EditBadgeGeometry::cornerX * pillSize,
                 ky = EditBadgeGeometry::cornerY * pillSize;
    ui::View minus = deleteCorner ? ui::View(MinusBadge{}).offset(-kx, -ky) : ui::View{};
    ui::View gear;
    if (active) {
        const bool showGear = hubStyle || (twoBadges && folderOpen);
        gear = ui::ZStack(
                   {showGear ? ui::View(EditBadge{"gearshape.fill", Color::accent, Color::white(1)})
                                   .offset(kx, -ky)
                             : ui::View{}})
                   .allowsHitTesting(false)
                   .transition(ui::Transition::fadeAndScale(0.6));
    }
    return ui::ZStack({minus, gear});
}

ui::View EditBadgeOverlay::body(ui::Context&, ui::View content) const {
    return content.overlay(badges());
}

ui::View PillBadgesModifier::body(ui::Context&, ui::View content) const {
    return content.modifier(SecurityBadgeOverlay{safeguard, pillSize})
        .modifier(
            EditBadgeOverlay{editActive, twoBadges, folderOpen, deleteCorner, hubStyle, pillSize});
}

}  // namespace kestramond
