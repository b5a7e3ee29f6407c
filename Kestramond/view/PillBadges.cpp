/*
 * Draws the badges as overlays, which leave the pill's own layout size alone. PillBadgesModifier
 * wraps the pill in the safeguard overlay first and the edit overlay second, so the minus and gear
 * lie above the safeguard badge. Offsets are fractions of pillSize, so a larger pill pushes its
 * badges outward while their own frames stay the same size.
 */
#include "Kestramond/view/PillBadges.h"

#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

platform::ui::View SecurityBadge::body(platform::ui::Context&) const {
    return platform::ui::Symbol(std::string(kind.symbol()))
        .font(platform::drawing::Font::system(10.5, platform::drawing::FontWeight::bold))
        .foreground(platform::drawing::Color::white(1))
        .frame(SafeguardBadge::diameter, SafeguardBadge::diameter)
        .background(platform::ui::fill(platform::ui::Circle{}, RingPalette::ink()));
}

platform::ui::View EditBadge::body(platform::ui::Context&) const {
    return platform::ui::Symbol(symbol)
        .font(platform::drawing::Font::system(10, platform::drawing::FontWeight::bold))
        .foreground(glyphTint)
        .frame(22, 22)
        .background(platform::ui::fill(platform::ui::Circle{}, tint))
        .shadow(platform::drawing::Color::black.opacity(0.4), 2, 0, 1);
}

platform::ui::View MinusBadge::body(platform::ui::Context&) const {
    // A later background goes behind an earlier one, so the grey disc lies beneath the material
    // and shows through it.
    return platform::ui::Symbol("minus")
        .font(platform::drawing::Font::system(12, platform::drawing::FontWeight::medium))
        .foreground(platform::drawing::Color::label)
        .frame(22, 22)
        .background(
            platform::ui::fill(platform::ui::Circle{}, platform::drawing::Material::regular))
        .background(platform::ui::fill(platform::ui::Circle{},
                                       platform::drawing::Color::systemGray.opacity(0.35)));
}

platform::ui::View SecurityBadgeOverlay::body(platform::ui::Context&,
                                              platform::ui::View content) const {
    // One offset serves both axes. If the factor were 0.35, a pill of 60 would put the badge 21
    // right of and 21 below the centre.
    const double k = SafeguardBadge::centreOffset * pillSize;
    platform::ui::View badgeView =
        badge ? platform::ui::View(SecurityBadge{*badge}).offset(k, k).allowsHitTesting(false)
              : platform::ui::View{};
    // The safeguard badge shows, moves and hides at once, whatever the caller animates.
    return content.overlay(
        platform::ui::ZStack({badgeView}).transaction([](platform::ui::Transaction& t) {
            // The stack exists with or without a badge, so clearing the animation on it also
            // covers the badge's arrival and removal.
            t.animation.reset();
        }));
}

platform::ui::View EditBadgeOverlay::badges() const {
    const double kx = EditBadgeGeometry::cornerX * pillSize,
                 ky = EditBadgeGeometry::cornerY * pillSize;
    // Depends on deleteCorner alone; the minus can show while active is false.
    platform::ui::View minus =
        deleteCorner ? platform::ui::View(MinusBadge{}).offset(-kx, -ky) : platform::ui::View{};
    platform::ui::View gear;
    if (active) {
        // The hub style needs nothing more, while a pill needs both twoBadges and folderOpen. With
        // twoBadges on and the folder closed, the stack below is still made but is empty.
        const bool showGear = hubStyle || (twoBadges && folderOpen);
        // The transition is attached to the stack, which comes and goes with active, and not to
        // the gear inside it.
        gear = platform::ui::ZStack(
                   {showGear ? platform::ui::View(EditBadge{"gearshape.fill",
                                                            platform::drawing::Color::accent,
                                                            platform::drawing::Color::white(1)})
                                   .offset(kx, -ky)
                             : platform::ui::View{}})
                   .allowsHitTesting(false)
                   .transition(platform::ui::Transition::fadeAndScale(0.6));
    }
    return platform::ui::ZStack({minus, gear});
}

platform::ui::View EditBadgeOverlay::body(platform::ui::Context&,
                                          platform::ui::View content) const {
    return content.overlay(badges());
}

platform::ui::View PillBadgesModifier::body(platform::ui::Context&,
                                            platform::ui::View content) const {
    return content.modifier(SecurityBadgeOverlay{safeguard, pillSize})
        .modifier(
            EditBadgeOverlay{editActive, twoBadges, folderOpen, deleteCorner, hubStyle, pillSize});
}

}  // namespace kestramond
