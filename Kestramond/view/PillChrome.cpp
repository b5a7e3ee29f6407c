/*
 * Builds the views and outlines that dress pills, petals and the hub. Each body computes its
 * numbers from the struct's own fields and wraps the content it is given, or stands in for it.
 * PetalPlacement and FolderBackFace also read a shared object, the hand and the back light, and
 * observe it before reading. FolderBackFace passes its size, ink and the light's direction on to
 * BackGlyph, which picks the arrow.
 */
#include "Kestramond/view/PillChrome.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/view/Motion.h"

namespace kestramond {

platform::drawing::Path PillShape::path(const platform::Rect& r) const {
    if (isParent) {
        // The circle is centred in the rect, so a 60 by 40 rect gives a circle 40 across with 10
        // left free on either side. cornerRadius plays no part here.
        const double d = std::min(r.width(), r.height());
        return platform::drawing::Path::ellipse(platform::Rect::centered(r.center(), {d, d}));
    }
    return platform::drawing::Path::roundedRect(r, cornerRadius,
                                                platform::drawing::Corners::continuous);
}

double PillVeil::veilOpacity() const {
    // Tested before the hover, so suppressHoverVeil has no hold on a confirmed pill.
    if (isConfirmed) return 0.32;
    if (isHovered && !suppressHoverVeil) return 0.16;
    return 0;
}

platform::ui::View PillVeil::body(platform::ui::Context&, platform::ui::View content) const {
    // Present at opacity 0 too, so the tree keeps its shape as the veil comes and goes.
    return content.overlay(
        platform::ui::fill(platform::ui::RoundedRectangle{corner},
                           platform::drawing::Color::primary.opacity(veilOpacity())));
}

platform::ui::View PetalPlacement::body(platform::ui::Context& ctx,
                                        platform::ui::View content) const {
    ctx.observe(*hand);
    const platform::Size handOffset = hand->offset();
    std::optional<platform::ui::Animation> hoverAnimation;
    // While reacting, the hover key gets no animation of its own; the spring on stickyKey stays.
    if (!reacting) hoverAnimation = Motion::spring(0.25, 0.8);
    // The hover and sticky animations follow the inner scale only, and open, fade and position
    // come after them. The hand's offset is last, added to the position in unscaled units.
    platform::ui::View placed = content.scaleEffect(scale)
                                    .animation(hoverAnimation, hoveredKey)
                                    .animation(Motion::spring(0.25, 0.7), stickyKey)
                                    .scaleEffect(open)
                                    .opacity(fade)
                                    .position(position.x, position.y)
                                    .offset(handOffset.width, handOffset.height);
    // Copied to a local so the callback carries the flag itself and not a pointer to this
    // short-lived struct.
    const bool drag = dragging;
    return placed.transaction([drag](platform::ui::Transaction& t) {
        if (drag) t.animation.reset();
    });
}

platform::ui::View AltFlipModifier::body(platform::ui::Context&, platform::ui::View content) const {
    // Turns under half a degree either way return the content without any rotation effect.
    if (std::abs(degrees) < 0.5) return content;
    return content.rotation3DEffect(degrees, axis, {}, 0, 0.45);
}

double HubTilt::angle() const {
    // The length of (tx, ty) times 20 degrees: (0.3, 0.4) has length 0.5 and tilts by 10. The
    // length isn't clamped here.
    return std::sqrt(tx * tx + ty * ty) * 20;
}

platform::ui::Axis3 HubTilt::axis() const {
    // The axis lies in the plane at right angles to (tx, ty): (1, 0) turns about (0, 1, 0). Near
    // zero length the division has no usable direction, so a fixed unit axis is returned.
    const double len = std::sqrt(tx * tx + ty * ty);
    if (len > 0.001) return {-ty / len, tx / len, 0};
    return {0, 1, 0};
}

platform::ui::View HubTilt::body(platform::ui::Context&, platform::ui::View content) const {
    if (!enabled) return content;
    std::optional<platform::ui::Animation> a;
    if (animated) a = Motion::spring(0.25, 0.7);
    // Keyed on both components, since either can change while the other stands still.
    return content.rotation3DEffect(angle(), axis(), {}, 0, 0.6).animation(a, tx).animation(a, ty);
}

platform::ui::View BackGlyph::body(platform::ui::Context&) const {
    platform::ui::View glyph = towardDeg
                                   ? platform::ui::Symbol("arrow.right")
                                         .font(platform::drawing::Font::system(
                                             size * 0.42, platform::drawing::FontWeight::bold))
                                         .rotationEffect(*towardDeg)
                                   : platform::ui::Symbol("arrow.turn.down.left")
                                         .font(platform::drawing::Font::system(
                                             size * 0.45, platform::drawing::FontWeight::bold));
    return glyph.foreground(ink.value_or(platform::drawing::Color::primary).opacity(0.92))
        .transition(platform::ui::Transition::fadeAndScale(0.7));
}

platform::ui::View FolderBackFace::body(platform::ui::Context& ctx) const {
    ctx.observe(*light);
    const auto lit = light->pill();
    if (lit && *lit == index)
        return platform::ui::View(BackGlyph{size, ink, light->towardHubDeg()}).frame(size, size);
    return content ? content() : platform::ui::View{};
}

}  // namespace kestramond
